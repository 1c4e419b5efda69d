#pragma once

#include "unpack/unpackresult.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessarine::unpack {

// The emulator of an XPK hand-off, started by this program and ended by it: only the process it
// started (and whatever that process started in turn) is ever signalled, never one found by name.
class EmulatorProcess {
public:
    // Starts `program` with `arguments` as its argv, without a shell, so no character of a path is
    // interpreted. Input and standard output are /dev/null (the converter's own output stays clean);
    // errors go where this program's go. The process leads a process group of its own, so ending it
    // also ends helpers it started (a launcher script, a compatibility layer).
    static Result<EmulatorProcess> start(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

    EmulatorProcess() = default;
    EmulatorProcess(EmulatorProcess&& other) noexcept;
    EmulatorProcess& operator=(EmulatorProcess&& other) noexcept;
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;
    // Ends the process if it still runs.
    ~EmulatorProcess();

    // Asks the process group to terminate (SIGTERM), waits up to `grace` for the process to end,
    // then kills the group (SIGKILL), and reaps the process. Does nothing once it has been reaped.
    void end(std::chrono::milliseconds grace = std::chrono::milliseconds(1000));

    [[nodiscard]] bool isStarted() const { return m_pid > 0; }
    [[nodiscard]] pid_t id() const { return m_pid; }

private:
    explicit EmulatorProcess(pid_t pid)
        : m_pid(pid)
    {
    }

    pid_t m_pid = -1;
};

// True when the file can be opened for reading and no process holds it open for writing: the
// emulated machine has finished its command and closed its report. An open succeeds on Linux while
// another process still writes, so a read lease answers the question: the kernel refuses one while
// a writer has the file open. Where the file system takes no leases, an open that succeeds is the
// answer.
bool isFileReleasedByWriters(const std::filesystem::path& path);

} // namespace tessarine::unpack
