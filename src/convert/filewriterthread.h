#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace tessarine::convert {

// Creates and writes files on a thread of its own, in the order the jobs were given, so that the
// converter's thread goes on with the next lines while a page's file is created, written and
// closed. Jobs wait in a queue of bounded size: a writer that falls behind holds the caller up
// rather than letting memory grow. A file that cannot be created swallows its bytes, as a
// LineWriter does.
class FileWriterThread {
public:
    FileWriterThread();
    // Finishes every job first.
    ~FileWriterThread();
    FileWriterThread(const FileWriterThread&) = delete;
    FileWriterThread& operator=(const FileWriterThread&) = delete;

    // Creates or truncates the file that the following writes go to.
    void open(std::filesystem::path path);
    void write(std::string bytes);
    void close();
    // Returns once every job given so far is done; the thread then stops.
    void finish();

private:
    struct Job {
        enum class Kind { Open, Write, Close };
        Kind kind;
        std::filesystem::path path;
        std::string bytes;
    };

    void push(Job job);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::size_t m_queuedBytes = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tessarine::convert
