#pragma once

#include "convert/conversionrun.h"
#include "convert/guidestate.h"

#include <QObject>
#include <memory>

class QThread;

namespace tessarine::convert {
class GuideUnpacker;
}

namespace tessarine::shell {

class WorkerUserInterface;

// Takes over from the program's state a run worked on what the run changes: the guide's path and how
// it was chosen, where it came from (packed or not), the last folder and the macros. The rest (the
// settings, what the viewer remembers) is the window's, which may have changed it meanwhile.
void takeOverRunState(convert::ProgramState& shown, convert::ProgramState&& run);

// One conversion at a time on a thread of its own, so the window keeps answering while a guide
// converts. The run works on a copy of the program's state and a guide state of its own, and writes
// its pages staged (see pagesetstaging.h): until the window takes the result, the state it shows,
// and the pages on disk it shows them from, are those of the last guide.
class BackgroundConversion : public QObject {
    Q_OBJECT
public:
    // Both interfaces are used on the thread of the run; `windowInterface` only through a
    // WorkerUserInterface, on this object's thread.
    BackgroundConversion(convert::UserInterface& windowInterface, convert::GuideUnpacker* unpacker,
                         QObject* parent = nullptr);
    // A run still going is told to stop and its questions are left unanswered; the destructor waits
    // for it to end.
    ~BackgroundConversion() override;

    // Starts a run on a copy of `program` (GuidePath, the path-supplied marks and the settings as
    // they are now). Returns false, and starts nothing, while a run is going.
    bool start(const convert::ProgramState& program);
    [[nodiscard]] bool isRunning() const { return m_running; }
    // When the run's thread has already ended, takes its end now rather than when the event loop
    // delivers it (finished() is emitted from here); false when the run goes on.
    bool endIfDone();
    // The run stops at its next look and leaves no pages behind.
    void requestStop();

    struct Result {
        convert::RunOutcome outcome = convert::RunOutcome::NoFileChosen;
        // With RunOutcome::WriteFailed: what could not be written.
        std::optional<convert::Error> failure;
        convert::ProgramState program;
        convert::GuideState guide;
        bool accepted = false;
        std::optional<convert::FirstPassReport> firstPassReport;
        bool finished = false;
    };
    // The result of the run that has ended; call once per finished().
    Result takeResult();

signals:
    // The run has ended; takeResult() holds what it did.
    void finished();

private:
    void runEnded();

    convert::UserInterface& m_windowInterface;
    convert::GuideUnpacker* m_unpacker;
    QObject* m_context = nullptr;
    QThread* m_thread = nullptr;
    std::unique_ptr<WorkerUserInterface> m_ui;
    std::unique_ptr<Result> m_result;
    bool m_running = false;
    // Tells the end of the current run from that of an earlier one still on its way.
    int m_runNumber = 0;
};

} // namespace tessarine::shell
