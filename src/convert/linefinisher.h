#pragma once

#include "base/linewriter.h"
#include "base/result.h"
#include "base/text.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessarine::convert {

class PageStore;

// Writes the page lines of the main pass on a thread of its own (creating, writing and closing the
// files there too), while the converter's thread goes on with the next lines. The lines come
// converted; this thread only writes, so it shares nothing with the converter but the queue. Lines
// are handed over in batches, and at most a few batches wait, so memory stays bounded. The pages
// that read back go into `store`, which this thread alone fills until wait() returns.
class LineFinisher {
public:
    explicit LineFinisher(PageStore& store);
    // Writes every line handed over first.
    ~LineFinisher();
    LineFinisher(const LineFinisher&) = delete;
    LineFinisher& operator=(const LineFinisher&) = delete;

    // Creates the page and writes its head; the lines that follow go into it. Lines handed over
    // while no page is open are not written.
    void openPage(std::filesystem::path path, Text titleLine);
    // Takes the line, to write it; `line` is left empty.
    void finishLine(Text& line);
    void writeBytesLine(std::string_view bytes);
    // Writes the footer of an open page and closes it.
    void closePage();

    // Returns once every line handed over so far is written.
    void wait();
    // The first page that could not be created or written whole, and why; nullopt when every page
    // was. Call after wait().
    [[nodiscard]] const std::optional<Error>& firstFailure() const { return m_firstFailure; }

private:
    struct Job {
        enum class Kind : std::uint8_t { OpenPage, Line, Bytes, ClosePage };
        Kind kind = Kind::Line;
        Text text;
        std::size_t bytesStart = 0;
        std::size_t bytesLength = 0;
        std::filesystem::path path;
    };

    // Jobs are kept when a batch is recycled, so that lines reuse their buffers.
    struct Batch {
        std::vector<Job> jobs;
        std::size_t count = 0;
        std::string bytes;
        std::size_t weight = 0;
    };

    Job& nextJob(Job::Kind kind);
    void handOverIfFull();
    void handOver();
    void work();
    // Writes the batch's jobs into their pages; runs on the writing thread, or on the caller's
    // before that thread starts.
    void writeBatch(Batch& batch);
    void noteFailure(const LineWriter& page);

    Batch m_filling;

    std::mutex m_mutex;
    // Each side is woken only when it waits and what it waits for may have come.
    std::condition_variable m_converterWoken;
    std::condition_variable m_finisherWoken;
    bool m_converterWaits = false;
    bool m_finisherWaits = false;
    std::deque<Batch> m_waiting;
    std::vector<Batch> m_spare;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_finished = 0;
    bool m_stopping = false;
    // Only the finisher's thread changes these.
    PageStore& m_store;
    std::optional<Error> m_firstFailure;
    // The page being written, used by one thread at a time.
    LineWriter m_page;
    std::thread m_thread;
};

} // namespace tessarine::convert
