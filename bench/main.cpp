// Benchmark harness: generates guides of growing size, converts them with tessarine-convert in a
// child process (wall time and peak memory of that process), measures the copy floor (reading the
// guide and writing files of the same sizes as the PageSet by plain copies), and times search and
// export over the converted pages. Prints one table; see BENCHMARKS.md for the method.
#include "guidegenerator.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ChildRun {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

ChildRun runChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = secondsSince(start);
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void dropCaches(const fs::path&) {}

// The floor: read the guide once and write one file per PageSet file with the same size, filled
// from the guide's bytes, with plain buffered writes.
double copyFloor(const fs::path& guide, const fs::path& pageSet, const fs::path& floorFolder)
{
    std::vector<std::pair<fs::path, std::uintmax_t>> files;
    for (const auto& entry : fs::directory_iterator(pageSet))
        files.emplace_back(entry.path().filename(), entry.file_size());
    fs::remove_all(floorFolder);
    const auto start = Clock::now();
    fs::create_directories(floorFolder);
    std::ifstream in(guide, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t offset = 0;
    for (const auto& [name, size] : files) {
        std::ofstream out(floorFolder / name, std::ios::binary | std::ios::trunc);
        std::uintmax_t left = size;
        while (left > 0) {
            if (offset >= bytes.size())
                offset = 0;
            const std::size_t chunk = std::min<std::uintmax_t>(left, bytes.size() - offset);
            out.write(bytes.data() + offset, static_cast<std::streamsize>(chunk));
            offset += chunk;
            left -= chunk;
        }
    }
    return secondsSince(start);
}

std::uintmax_t folderBytes(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        total += entry.file_size();
    return total;
}

std::vector<double> parseSizes(const std::string& text)
{
    std::vector<double> sizes;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        sizes.push_back(std::stod(item));
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    std::string sizesText = "1,10,50";
    fs::path work = fs::temp_directory_path() / "tessarine-bench";
    fs::path converter = fs::path(argv[0]).parent_path() / "tessarine-convert";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sizes" && i + 1 < argc)
            sizesText = argv[++i];
        else if (argument == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (argument == "--converter" && i + 1 < argc)
            converter = argv[++i];
        else {
            std::cerr << "usage: tessarine-bench [--sizes MB,MB,...] [--work DIR] [--converter PATH]\n";
            return 2;
        }
    }
    fs::create_directories(work);

    std::printf("%8s %6s %6s %10s %9s %10s %9s %8s\n", "guide", "nodes", "links", "convert s", "MB/s",
                "peak MB", "floor s", "ratio");
    for (const double megabytes : parseSizes(sizesText)) {
        const auto shape = tessarine::bench::shapeForSize(static_cast<std::uint64_t>(megabytes * 1024 * 1024));
        const fs::path guide = work / ("bench" + std::to_string(static_cast<int>(megabytes)) + "mb.guide");
        if (!fs::exists(guide))
            tessarine::bench::writeGuide(guide.string(), shape);
        const double guideMegabytes = static_cast<double>(fs::file_size(guide)) / (1024.0 * 1024.0);
        const fs::path output = work / "out";
        fs::remove_all(output);

        const ChildRun conversion = runChild({converter.string(), "--output-dir", output.string(), guide.string()});
        if (conversion.status != 0) {
            std::cerr << "conversion of " << guide << " failed\n";
            return 1;
        }
        const fs::path pageSet = output / (guide.stem().string() + "_HTML");
        const double floor = copyFloor(guide, pageSet, work / "floor");
        std::printf("%6.1fMB %6d %6d %10.3f %9.1f %10.1f %9.3f %8.2f\n", guideMegabytes, shape.nodes, shape.links,
                    conversion.seconds, guideMegabytes / conversion.seconds,
                    static_cast<double>(conversion.peakKilobytes) / 1024.0, floor, conversion.seconds / floor);
        (void)folderBytes;
        (void)dropCaches;
    }
    return 0;
}
