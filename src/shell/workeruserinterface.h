#pragma once

#include "convert/userinterface.h"

#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>

class QObject;

namespace tessarine::shell {

// The conversion's user interface on the thread the conversion runs on. Boxes, questions and the file
// dialog are handed to the window's interface on the window's thread, and the conversion waits for
// the answer. Progress goes there without waiting, only the newest value of the bar when several
// arrive before the window gets to them. The hand-overs (guide accepted, first pass over, run
// finished) are only noted: the window applies them once the run has ended, since a run that is
// stopped must leave the window as it was.
class WorkerUserInterface : public convert::UserInterface {
public:
    // `windowInterface` is used on the thread of `context` only, and only while `context` lives.
    WorkerUserInterface(convert::UserInterface& windowInterface, QObject* context);
    ~WorkerUserInterface() override;

    void showMessage(convert::TextView title, convert::TextView text) override;
    bool askYesNo(convert::TextView title, convert::TextView text) override;
    std::optional<convert::Text> chooseGuideFile(convert::TextView title, convert::TextView startFolder,
                                                 convert::TextView filterLabel,
                                                 convert::TextView filterPatterns) override;

    void progressOpen() override;
    void progressStart(convert::TextView label, std::int32_t maximum) override;
    void progressSetValue(std::int32_t value) override;
    void progressClose() override;

    bool stopRequested() override;
    void conversionAccepted() override;
    void firstPassFinished(const convert::FirstPassReport& report) override;
    void conversionFinished() override;

    // From any thread: the run stops at its next look.
    void requestStop();
    // From the window's thread, when it will answer no more (it is going away): a question waiting
    // for its answer, and every one asked from now on, gets No, Cancel or OK at once.
    void abandon();
    // From the window's thread, once it has taken the run's result: progress calls still on their
    // way are dropped, so they cannot open the progress window again.
    void retire();

    // What the run handed over, for the window to apply after it has ended.
    [[nodiscard]] bool wasAccepted() const { return m_accepted; }
    [[nodiscard]] const std::optional<convert::FirstPassReport>& firstPassReport() const { return m_report; }
    [[nodiscard]] bool wasFinished() const { return m_finished; }

private:
    struct Shared;
    template <typename Result, typename Ask> Result askOnWindowThread(Ask ask, Result unanswered);
    // Posts a progress call, dropped when it arrives after retire().
    template <typename Work> void postProgress(Work work);

    convert::UserInterface& m_window;
    QPointer<QObject> m_context;
    std::shared_ptr<Shared> m_shared;
    std::atomic<bool> m_stop = false;
    bool m_accepted = false;
    std::optional<convert::FirstPassReport> m_report;
    bool m_finished = false;
};

} // namespace tessarine::shell
