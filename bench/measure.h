#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Timing, child processes and the copy floors of the benchmark harness.
namespace tessarine::bench {

// The times of repeated runs of one measurement.
class Samples {
public:
    void add(double seconds) { m_values.push_back(seconds); }
    [[nodiscard]] double best() const;
    [[nodiscard]] double median() const;

private:
    std::vector<double> m_values;
};

struct ChildRun {
    double seconds = 0; // wall clock from the spawn to the end of the process
    double cpuSeconds = 0; // user + system time of the process
    // ru_maxrss as wait4 reports it: at least the harness's own size when it spawned the child,
    // which the harness therefore keeps small.
    long peakKilobytes = 0;
    int status = -1; // the exit status, -1 when it did not exit normally or could not start
    std::string output;
};

// Runs a program with the arguments (arguments[0] is its path) and waits for it. Its stdout is
// kept when captureOutput is set, else it goes to /dev/null; its stderr stays the harness's.
ChildRun runChild(const std::vector<std::string>& arguments, bool captureOutput);

// Writes back every dirty page, so that a timed run does not pay for the writeback of the run
// before it. Every measurement starts with this.
void settleDisk();

struct FileSize {
    std::filesystem::path name;
    std::uintmax_t size = 0;
};
// The regular files of the folder, sorted by name.
std::vector<FileSize> filesOf(const std::filesystem::path& folder);

// The plain-copy floors. Each uses read() and write() with a 64 KiB buffer, as the converter's
// reader does, and returns the wall-clock seconds of one run.

// Reads the guide, then creates in a new folder `floorFolder` one file for each entry of `files`,
// with its name and size, filled from the guide's bytes.
double copyFloor(const std::filesystem::path& guide, const std::vector<FileSize>& files,
                 const std::filesystem::path& floorFolder);

// Reads every one of `files` in `folder`.
double readFloor(const std::filesystem::path& folder, const std::vector<FileSize>& files);

// Reads every one of `files` in `folder` and writes their bytes to `output` until it holds
// `outputSize` bytes.
double readWriteFloor(const std::filesystem::path& folder, const std::vector<FileSize>& files,
                      const std::filesystem::path& output, std::uintmax_t outputSize);

// "1.02 0.95 0.88" of /proc/loadavg.
std::string loadAverage();

} // namespace tessarine::bench
