#include "convert/linefinisher.h"

#include "base/linewriter.h"
#include "base/paths.h"
#include "convert/pageformat.h"
#include "convert/pagestore.h"
#include "convert/pagewriter.h"

#include <utility>

namespace tessarine::convert {

namespace {

// A batch goes over after this many lines or characters, whichever comes first: enough to make the
// hand-over cheap against the work, few enough that the finisher starts early.
constexpr std::size_t kBatchJobs = 256;
constexpr std::size_t kBatchWeight = std::size_t { 64 } << 10;
// Batches that may wait for the finisher before the converter is held up.
constexpr std::size_t kMostWaitingBatches = 8;
// Batches waiting from which the finisher counts as behind; a converter held up by a full queue goes
// on once no more than these wait. Waking it for every batch finished would cost a switch of
// threads each time, dear on a virtual machine.
constexpr std::size_t kBehindAt = kMostWaitingBatches / 2;

} // namespace

LineFinisher::LineFinisher(PageStore& store)
    : m_store(store)
{
}

LineFinisher::~LineFinisher()
{
    wait();
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_finisherWoken.notify_all();
        m_thread.join();
    }
    m_page.close();
}

LineFinisher::Job& LineFinisher::nextJob(Job::Kind kind)
{
    if (m_filling.count == m_filling.jobs.size())
        m_filling.jobs.emplace_back();
    Job& job = m_filling.jobs[m_filling.count++];
    job.kind = kind;
    return job;
}

void LineFinisher::openPage(std::filesystem::path path, Text titleLine)
{
    Job& job = nextJob(Job::Kind::OpenPage);
    job.path = std::move(path);
    job.text = std::move(titleLine);
    handOverIfFull();
}

void LineFinisher::finishLine(Text& line)
{
    Job& job = nextJob(Job::Kind::Line);
    m_filling.weight += line.size();
    // The job's buffer from an earlier batch comes back to the caller, so lines are not allocated
    // anew.
    job.text.swap(line);
    line.clear();
    handOverIfFull();
}

void LineFinisher::writeBytesLine(std::string_view bytes)
{
    // Lines written as read one after another go over as one run of bytes, line ends included.
    Job* job = m_filling.count == 0 ? nullptr : &m_filling.jobs[m_filling.count - 1];
    if (job == nullptr || job->kind != Job::Kind::Bytes) {
        job = &nextJob(Job::Kind::Bytes);
        job->bytesStart = m_filling.bytes.size();
        job->bytesLength = 0;
    }
    m_filling.bytes.append(bytes);
    m_filling.bytes.append("\r\n");
    job->bytesLength += bytes.size() + 2;
    m_filling.weight += bytes.size() + 2;
    handOverIfFull();
}

void LineFinisher::closePage()
{
    nextJob(Job::Kind::ClosePage);
    handOverIfFull();
}

void LineFinisher::handOverIfFull()
{
    if (m_filling.count >= kBatchJobs || m_filling.weight >= kBatchWeight)
        handOver();
}

void LineFinisher::handOver()
{
    if (m_filling.count == 0)
        return;
    // A guide whose pages fit in a batch is written without a thread: starting one would cost more
    // than its pages, and a folder of small guides pays it once per guide.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { work(); });
    std::unique_lock lock(m_mutex);
    if (m_waiting.size() >= kMostWaitingBatches) {
        m_converterWaits = true;
        m_converterWoken.wait(lock, [&] { return m_waiting.size() <= kBehindAt; });
        m_converterWaits = false;
    }
    m_waiting.push_back(std::move(m_filling));
    ++m_handedOver;
    if (m_spare.empty()) {
        m_filling = Batch();
    } else {
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
    }
    const bool wakeFinisher = m_finisherWaits;
    lock.unlock();
    if (wakeFinisher)
        m_finisherWoken.notify_one();
}

void LineFinisher::wait()
{
    if (!m_thread.joinable()) {
        writeBatch(m_filling);
        return;
    }
    handOver();
    std::unique_lock lock(m_mutex);
    m_converterWaits = true;
    m_converterWoken.wait(lock, [&] { return m_finished == m_handedOver; });
    m_converterWaits = false;
}

void LineFinisher::writeBatch(Batch& batch)
{
    for (std::size_t i = 0; i < batch.count; ++i) {
        Job& job = batch.jobs[i];
        switch (job.kind) {
        case Job::Kind::OpenPage: {
            bool readsBack = false;
            if (!m_page.openReadingBack(job.path, readsBack))
                noteFailure(m_page);
            if (readsBack)
                m_store.recordPage(fromPath(job.path.filename()), m_page);
            writePageHead(m_page, job.text);
            m_page.writeLine(page::StartDataMarker);
            break;
        }
        case Job::Kind::Line:
            m_page.writeLine(job.text);
            break;
        case Job::Kind::Bytes:
            m_page.writeBytes(std::string_view(batch.bytes).substr(job.bytesStart, job.bytesLength));
            break;
        case Job::Kind::ClosePage:
            if (m_page.isOpen())
                writePageFooter(m_page);
            m_store.closePage(m_page);
            noteFailure(m_page);
            break;
        }
    }
    batch.count = 0;
    batch.bytes.clear();
    batch.weight = 0;
}

void LineFinisher::noteFailure(const LineWriter& page)
{
    if (!m_firstFailure)
        m_firstFailure = page.failure();
}

void LineFinisher::work()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_finisherWaits = true;
        m_finisherWoken.wait(lock, [&] { return !m_waiting.empty() || m_stopping; });
        m_finisherWaits = false;
        if (m_waiting.empty())
            break;
        Batch batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        const bool roomForConverter = m_converterWaits && m_waiting.size() <= kBehindAt;
        lock.unlock();
        if (roomForConverter)
            m_converterWoken.notify_one();

        writeBatch(batch);

        lock.lock();
        m_spare.push_back(std::move(batch));
        ++m_finished;
        const bool allFinished = m_converterWaits && m_finished == m_handedOver;
        lock.unlock();
        if (allFinished)
            m_converterWoken.notify_one();
    }
}

} // namespace tessarine::convert
