/*
 * Supplies the measuring tools of the harness: running a child process with its wall-clock time,
 * processor time and peak memory, and timing the bare file work that a conversion, search or
 * export cannot do without. The floor functions share readAll and writeAll, which hide interrupted
 * and partial system calls, and take a short count from readAll as the end of a file. Each
 * allocates its buffer before starting the clock, so the opening, reading, writing and closing of
 * the files it loops over are timed but the allocation is not. Times come from the steady clock,
 * which adjustments of the system time do not affect.
 */
#include "measure.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; runChild passes it on so that the child inherits
// the environment.
extern char** environ;

namespace tessarine::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~Descriptor()
    {
        // A failed open() gives -1, which is held like any other value but must not be closed.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Goes on until the buffer is full, the file ends or an error occurs. A count below size therefore
// means there is nothing more to get, and a descriptor of -1 gives 0, just like an empty file.
std::size_t readAll(int descriptor, char* buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t count = ::read(descriptor, buffer + total, size - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    return total;
}

// write() may take fewer bytes than it was offered, so the rest is offered again; false means that
// part of the data may already have been written.
bool writeAll(int descriptor, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t count = ::write(descriptor, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

double Samples::best() const
{
    return m_values.empty() ? 0.0 : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::median() const
{
    if (m_values.empty())
        return 0.0;
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    // With 5 samples this picks sorted[2]; with 4 it averages sorted[1] and sorted[2].
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

// If the pipe or the spawn fails, the untouched ChildRun goes back with its status of -1, so
// callers need to test only the status.
ChildRun runChild(const std::vector<std::string>& arguments, bool captureOutput)
{
    ChildRun run;
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which outlive the call; the cast is there
    // because posix_spawn takes pointers to non-const char.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2] = { -1, -1 };
    // Close-on-exec keeps both pipe ends out of the child. The copy that dup2 makes on its stdout
    // does not carry the flag and stays open.
    if (captureOutput && ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t pid = 0;
    // Does not search PATH, so argv[0] must be a path. Failure is reported by a nonzero return
    // value, not through errno.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts: while it is open, read() would
    // never report the end of the output.
    if (captureOutput)
        ::close(pipeEnds[1]);
    if (spawned != 0) {
        if (captureOutput)
            ::close(pipeEnds[0]);
        return run;
    }
    if (captureOutput) {
        char buffer[4096];
        // The output is drained before the wait. A child that filled the pipe would otherwise
        // block in its write while the harness waited for it to end.
        for (;;) {
            const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            run.output.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage {};
    // wait4 both reaps the child and reports the resources of this one process, where getrusage
    // would add up all children waited for so far.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    run.seconds = secondsSince(start);
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKilobytes = usage.ru_maxrss;
    // A child ended by a signal has no exit status and gets -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void settleDisk()
{
    ::sync();
}

std::vector<FileSize> filesOf(const fs::path& folder)
{
    std::vector<FileSize> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back({ entry.path().filename(), entry.file_size() });
    }
    // Directory iteration has no defined order; sorting makes the floors go through the files in
    // the same order each time.
    std::sort(files.begin(), files.end(),
              [](const FileSize& a, const FileSize& b) { return a.name < b.name; });
    return files;
}

double copyFloor(const fs::path& guide, const std::vector<FileSize>& files, const fs::path& floorFolder)
{
    // The guide is read once, a buffer at a time, and the files are written from the buffers as
    // they come; once it is read, the last buffer fills what is left. The harness thereby stays
    // small, which matters: a child's peak memory as wait4 reports it is at least the harness's
    // size when it was started.
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    const auto start = Clock::now();
    const Descriptor in(::open(guide.c_str(), O_RDONLY | O_CLOEXEC));
    // The bytes from offset up to length are the part of the buffer not yet written. Both start at
    // 0, so the first file with any content triggers a read.
    std::size_t length = 0;
    std::size_t offset = 0;
    bool guideRead = false;
    fs::create_directory(floorFolder);
    for (const FileSize& file : files) {
        const Descriptor out(
            ::open((floorFolder / file.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        std::uintmax_t left = file.size;
        while (left > 0) {
            if (offset == length) {
                const std::size_t count = guideRead ? 0 : readAll(in.get(), buffer.get(), kBufferSize);
                // A read that does not fill the buffer marks the end of the guide, and from then
                // on nothing more is read.
                guideRead = guideRead || count < kBufferSize;
                // Without new bytes, the old contents are used again. A guide of 100000 bytes
                // gives 65536, then 34464, and those last 34464 are repeated as often as needed.
                // The minimum of 1 keeps the loop moving when the guide is empty.
                length = count > 0 ? count : std::max<std::size_t>(length, 1);
                offset = 0;
            }
            const std::size_t chunk = std::min<std::uintmax_t>(left, length - offset);
            if (!writeAll(out.get(), buffer.get() + offset, chunk))
                break;
            offset += chunk;
            left -= chunk;
        }
    }
    // A guide shorter than the files is still read to its end.
    while (!guideRead && readAll(in.get(), buffer.get(), kBufferSize) == kBufferSize) { }
    return secondsSince(start);
}

double readFloor(const fs::path& folder, const std::vector<FileSize>& files)
{
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    const auto start = Clock::now();
    for (const FileSize& file : files) {
        const Descriptor in(::open((folder / file.name).c_str(), O_RDONLY | O_CLOEXEC));
        while (readAll(in.get(), buffer.get(), kBufferSize) == kBufferSize) { }
    }
    return secondsSince(start);
}

double readWriteFloor(const fs::path& folder, const std::vector<FileSize>& files, const fs::path& output,
                      std::uintmax_t outputSize)
{
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    const auto start = Clock::now();
    const Descriptor out(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    std::uintmax_t left = outputSize;
    for (const FileSize& file : files) {
        const Descriptor in(::open((folder / file.name).c_str(), O_RDONLY | O_CLOEXEC));
        for (;;) {
            const std::size_t count = readAll(in.get(), buffer.get(), kBufferSize);
            // Once the output is full, kept is 0 and the remaining files are only read. For an
            // output of 100000 bytes, the first full buffer leaves 34464 to write, and the next is
            // cut to that.
            const std::size_t kept = std::min<std::uintmax_t>(count, left);
            if (kept > 0 && writeAll(out.get(), buffer.get(), kept))
                left -= kept;
            if (count < kBufferSize)
                break;
        }
    }
    return secondsSince(start);
}

// Takes the first three fields, the averages over 1, 5 and 15 minutes. If the file cannot be read,
// the result is just the two spaces.
std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace tessarine::bench
