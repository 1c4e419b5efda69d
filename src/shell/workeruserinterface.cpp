#include "shell/workeruserinterface.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>

namespace tessarine::shell {

// Lives as long as the last call that was handed to the window's thread, which may outlive the
// interface when the window drops the call unanswered.
struct WorkerUserInterface::Shared {
    std::mutex mutex;
    std::condition_variable answered;
    bool abandoned = false;
    std::atomic<bool> retired = false;
    // The newest value of the progress bar, and whether a call that shows it is on its way.
    std::atomic<std::int32_t> progressValue = 0;
    std::atomic<bool> progressValuePosted = false;
};

WorkerUserInterface::WorkerUserInterface(convert::UserInterface& windowInterface, QObject* context)
    : m_window(windowInterface)
    , m_context(context)
    , m_shared(std::make_shared<Shared>())
{
}

WorkerUserInterface::~WorkerUserInterface() = default;

template <typename Result, typename Ask>
Result WorkerUserInterface::askOnWindowThread(Ask ask, Result unanswered)
{
    struct Call {
        bool done = false;
        std::optional<Result> result;
    };
    auto call = std::make_shared<Call>();
    std::shared_ptr<Shared> shared = m_shared;
    {
        const std::lock_guard lock(shared->mutex);
        if (shared->abandoned || m_context.isNull())
            return unanswered;
    }
    // Dropped by Qt, unanswered, when the context goes away before it runs.
    QMetaObject::invokeMethod(
        m_context.data(),
        [shared, call, ask = std::move(ask)]() mutable {
            {
                const std::lock_guard lock(shared->mutex);
                if (shared->abandoned)
                    return;
            }
            Result result = ask();
            const std::lock_guard lock(shared->mutex);
            call->result = std::move(result);
            call->done = true;
            shared->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    shared->answered.wait(lock, [&] { return call->done || shared->abandoned; });
    return call->done ? std::move(*call->result) : unanswered;
}

template <typename Work> void WorkerUserInterface::postProgress(Work work)
{
    if (m_context.isNull())
        return;
    QMetaObject::invokeMethod(
        m_context.data(),
        [shared = m_shared, work = std::move(work)]() mutable {
            if (!shared->retired)
                work();
        },
        Qt::QueuedConnection);
}

void WorkerUserInterface::showMessage(convert::TextView title, convert::TextView text)
{
    askOnWindowThread(
        [&window = m_window, title = convert::Text(title), text = convert::Text(text)] {
            window.showMessage(title, text);
            return true;
        },
        true);
}

bool WorkerUserInterface::askYesNo(convert::TextView title, convert::TextView text)
{
    return askOnWindowThread([&window = m_window, title = convert::Text(title),
                              text = convert::Text(text)] { return window.askYesNo(title, text); },
                             false);
}

std::optional<convert::Text> WorkerUserInterface::chooseGuideFile(convert::TextView title,
                                                                  convert::TextView startFolder,
                                                                  convert::TextView filterLabel,
                                                                  convert::TextView filterPatterns)
{
    return askOnWindowThread(
        [&window = m_window, title = convert::Text(title), startFolder = convert::Text(startFolder),
         filterLabel = convert::Text(filterLabel), filterPatterns = convert::Text(filterPatterns)] {
            return window.chooseGuideFile(title, startFolder, filterLabel, filterPatterns);
        },
        std::optional<convert::Text>());
}

// The calls below are posted in the order the run makes them and reach the window's interface, which
// outlives this one, even after the run has ended; Qt delivers queued calls to one
// object in that order, and before any question asked later.

void WorkerUserInterface::progressOpen()
{
    postProgress([&window = m_window] { window.progressOpen(); });
}

void WorkerUserInterface::progressStart(convert::TextView label, std::int32_t maximum)
{
    m_shared->progressValue = 0;
    postProgress([&window = m_window, label = convert::Text(label), maximum] {
        window.progressStart(label, maximum);
    });
}

void WorkerUserInterface::progressSetValue(std::int32_t value)
{
    m_shared->progressValue = value;
    if (m_shared->progressValuePosted.exchange(true))
        return;
    postProgress([&window = m_window, shared = m_shared] {
        shared->progressValuePosted = false;
        window.progressSetValue(shared->progressValue);
    });
}

void WorkerUserInterface::progressClose()
{
    postProgress([&window = m_window] { window.progressClose(); });
}

bool WorkerUserInterface::stopRequested()
{
    return m_stop.load(std::memory_order_relaxed);
}

void WorkerUserInterface::conversionAccepted()
{
    m_accepted = true;
}

void WorkerUserInterface::firstPassFinished(const convert::FirstPassReport& report)
{
    m_report = report;
}

void WorkerUserInterface::conversionFinished()
{
    m_finished = true;
}

void WorkerUserInterface::requestStop()
{
    m_stop = true;
}

void WorkerUserInterface::retire()
{
    m_shared->retired = true;
}

void WorkerUserInterface::abandon()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->answered.notify_all();
}

} // namespace tessarine::shell
