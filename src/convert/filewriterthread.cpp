/*
 * Runs file jobs on one background thread that holds at most one file open. Callers queue jobs
 * through push, and work takes them in order, keeping the descriptor between jobs so that writes
 * go to the file opened last. The mutex guards the queue, the byte count and the stop flag; one
 * condition variable wakes both sides.
 */
#include "filewriterthread.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessarine::convert {

namespace {

// Bytes that may wait for the writer: a few pages' worth, whatever the guide's size.
constexpr std::size_t kMostQueuedBytes = std::size_t { 8 } << 20;

// A call may take only part of the bytes or be interrupted by a signal, so the loop goes on from
// what was done: if 4096 of 10000 bytes are taken, the next call offers 5904.
void writeAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        done += static_cast<std::size_t>(count);
    }
}

} // namespace

FileWriterThread::FileWriterThread()
    : m_thread([this] { work(); })
{
}

FileWriterThread::~FileWriterThread()
{
    finish();
}

void FileWriterThread::open(std::filesystem::path path)
{
    push({ Job::Kind::Open, std::move(path), {} });
}

void FileWriterThread::write(std::string bytes)
{
    if (!bytes.empty())
        push({ Job::Kind::Write, {}, std::move(bytes) });
}

void FileWriterThread::close()
{
    push({ Job::Kind::Close, {}, {} });
}

// No job may be given after this, since nothing would take it from the queue. A second call, as
// from the destructor, finds the thread already joined and returns.
void FileWriterThread::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FileWriterThread::push(Job job)
{
    std::unique_lock lock(m_mutex);
    // The new job's own size is not counted, so a single job larger than the limit still gets in
    // instead of waiting forever.
    m_changed.wait(lock, [&] { return m_queuedBytes < kMostQueuedBytes; });
    m_queuedBytes += job.bytes.size();
    m_jobs.push_back(std::move(job));
    lock.unlock();
    m_changed.notify_all();
}

void FileWriterThread::work()
{
    int descriptor = -1;
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_jobs.empty() || m_stopping; });
        // Reached with an empty queue only when stopping, so jobs queued before finish() are still
        // done.
        if (m_jobs.empty())
            break;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();

        switch (job.kind) {
        case Job::Kind::Open:
            if (descriptor >= 0)
                ::close(descriptor);
            descriptor = ::open(job.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            break;
        case Job::Kind::Write:
            if (descriptor >= 0)
                writeAll(descriptor, job.bytes);
            break;
        case Job::Kind::Close:
            if (descriptor >= 0)
                ::close(descriptor);
            descriptor = -1;
            break;
        }

        lock.lock();
        // Subtracted only after the job is done, so bytes still being written count against the
        // limit too.
        m_queuedBytes -= job.bytes.size();
        lock.unlock();
        m_changed.notify_all();
    }
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace tessarine::convert
