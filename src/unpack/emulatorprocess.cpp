/*
 * Starts a child program with posix_spawn in a process group of its own, and ends that group by
 * signals. An EmulatorProcess keeps the child's pid until end() has reaped it; -1 means there is
 * nothing to end, which is how a move hands the child over and why a second end() does nothing.
 * SpawnSetup prepares signals and standard streams before the start. The file lease check at the
 * end shares no state with the process.
 */
#include "unpack/emulatorprocess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessarine::unpack {

namespace {

// posix_spawn's attribute and file-action objects, released on every path out.
class SpawnSetup {
public:
    SpawnSetup()
    {
        m_ready = posix_spawnattr_init(&m_attributes) == 0;
        m_ready = posix_spawn_file_actions_init(&m_actions) == 0 && m_ready;
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool configure()
    {
        if (!m_ready)
            return false;
        // A signal mask survives exec, so the child gets an empty one; a SIGTERM blocked here
        // would otherwise stay pending there and end() would have to kill.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // Ignored signals also stay ignored across exec, so these return to their default action.
        for (const int signal : { SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD })
            sigaddset(&defaults, signal);
        const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        // Process group 0 makes the child's own pid its group id, which lets end() signal the
        // group as -m_pid.
        return posix_spawnattr_setflags(&m_attributes, flags) == 0
            && posix_spawnattr_setpgroup(&m_attributes, 0) == 0
            && posix_spawnattr_setsigmask(&m_attributes, &none) == 0
            && posix_spawnattr_setsigdefault(&m_attributes, &defaults) == 0
            && posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
            && posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    }

    posix_spawnattr_t* attributes() { return &m_attributes; }
    posix_spawn_file_actions_t* actions() { return &m_actions; }

private:
    posix_spawnattr_t m_attributes {};
    posix_spawn_file_actions_t m_actions {};
    bool m_ready = false;
};

// WNOHANG gives 0 while the child runs. Once this returns true the child is reaped and its pid may
// be reused, so it must not be signalled again.
bool hasEnded(pid_t pid)
{
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // An error means there is no such child any more (someone else reaped it): nothing to wait for.
    return result != 0;
}

void waitForEnd(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

} // namespace

Result<EmulatorProcess> EmulatorProcess::start(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments)
{
    SpawnSetup setup;
    if (!setup.configure())
        return Error { ErrorCode::CannotRead, "cannot prepare to start the emulator", program };
    // All strings are in place before any pointer is taken, since a growing vector may move their
    // characters.
    std::vector<std::string> strings;
    strings.push_back(program.string());
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno.
    const int error
        = posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), environ);
    if (error != 0)
        return Error { ErrorCode::CannotRead,
                       std::string("cannot start the emulator: ") + std::strerror(error), program };
    return EmulatorProcess(pid);
}

EmulatorProcess::EmulatorProcess(EmulatorProcess&& other) noexcept
    : m_pid(other.m_pid)
{
    other.m_pid = -1;
}

EmulatorProcess& EmulatorProcess::operator=(EmulatorProcess&& other) noexcept
{
    if (this != &other) {
        // The child held so far is ended first; overwriting its pid would leave it running with no
        // owner to reap it.
        end();
        m_pid = other.m_pid;
        other.m_pid = -1;
    }
    return *this;
}

EmulatorProcess::~EmulatorProcess()
{
    end();
}

void EmulatorProcess::end(std::chrono::milliseconds grace)
{
    if (m_pid <= 0)
        return;
    // The process is not reaped yet, so its id (and its group's) cannot have been given to another.
    kill(-m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    bool ended = hasEnded(m_pid);
    // Checks every 5 ms, so the default grace of 1000 ms allows about 200 checks; a grace of zero
    // allows just the one above.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = hasEnded(m_pid);
    }
    if (!ended) {
        kill(-m_pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait has no time limit.
        waitForEnd(m_pid);
    }
    m_pid = -1;
}

bool isFileReleasedByWriters(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    bool released = true;
    // Only EAGAIN counts as a writer; after other errors the successful open decides. A granted
    // lease is given back at once.
    if (fcntl(descriptor, F_SETLEASE, F_RDLCK) == 0)
        fcntl(descriptor, F_SETLEASE, F_UNLCK);
    else
        released = errno != EAGAIN;
    ::close(descriptor);
    return released;
}

} // namespace tessarine::unpack
