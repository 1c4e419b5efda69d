/*
 * Runs convert::ConvertGuide on a worker thread and hands its outcome back to the owner's thread.
 * start() puts a copy of the program state into m_result, the worker fills that object, and
 * runEnded() adds what the worker's interface recorded before it emits finished(). The end is
 * noticed through the thread's own signal or through endIfDone(), whichever comes first, and
 * m_running with m_runNumber makes it count once.
 */
#include "shell/backgroundconversion.h"

#include "shell/workeruserinterface.h"

#include <QThread>

namespace tessarine::shell {

void takeOverRunState(convert::ProgramState& shown, convert::ProgramState&& run)
{
    // The strings and the table are moved, so `run` is not to be read for them afterwards.
    shown.GuidePath = std::move(run.GuidePath);
    shown.pathFromCommandLine = run.pathFromCommandLine;
    shown.pathFromDrop = run.pathFromDrop;
    shown.PowerPackedSource = run.PowerPackedSource;
    shown.XpkSource = run.XpkSource;
    shown.SourceLabel = std::move(run.SourceLabel);
    shown.XpkPackerId = std::move(run.XpkPackerId);
    shown.LastGuideFolder = std::move(run.LastGuideFolder);
    shown.tagTable = std::move(run.tagTable);
}

BackgroundConversion::BackgroundConversion(convert::UserInterface& windowInterface,
                                           convert::GuideUnpacker* unpacker, QObject* parent)
    : QObject(parent)
    , m_windowInterface(windowInterface)
    , m_unpacker(unpacker)
    , m_context(new QObject(this))
{
}

BackgroundConversion::~BackgroundConversion()
{
    if (m_thread == nullptr)
        return;
    // Both calls come before wait(), which blocks this thread: a run waiting for an answer from
    // here could otherwise not end. The wait in turn precedes the destruction of m_ui and
    // m_result, which the worker uses through raw pointers.
    m_ui->requestStop();
    m_ui->abandon();
    m_thread->wait();
    delete m_thread;
}

bool BackgroundConversion::start(const convert::ProgramState& program)
{
    if (m_running)
        return false;
    if (m_thread != nullptr) {
        // The last run's thread object is kept until now. It must be done before m_ui and m_result
        // are replaced below.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_running = true;
    m_ui = std::make_unique<WorkerUserInterface>(m_windowInterface, m_context);
    m_result = std::make_unique<Result>();
    m_result->program = program;
    m_thread = QThread::create([result = m_result.get(), ui = m_ui.get(), unpacker = m_unpacker] {
        convert::RunContext run { result->program, result->guide, *ui, unpacker };
        run.stagePageSet = true;
        convert::RunResult ended = convert::ConvertGuide(run);
        result->outcome = ended.outcome;
        result->failure = std::move(ended.failure);
    });
    m_thread->setObjectName(QStringLiteral("conversion"));
    // Delivered on this object's thread after every call the run posted to the window, unless
    // endIfDone() took the run's end first.
    connect(m_thread, &QThread::finished, this, [this, run = ++m_runNumber] {
        // If endIfDone() ended run 1 and run 2 has started, the late signal of run 1 finds 1 != 2
        // and is ignored; without a new run, m_running is already false.
        if (run == m_runNumber && m_running)
            runEnded();
    });
    m_thread->start();
    return true;
}

void BackgroundConversion::requestStop()
{
    if (m_ui)
        m_ui->requestStop();
}

bool BackgroundConversion::endIfDone()
{
    if (!m_running || m_thread == nullptr || !m_thread->isFinished())
        return false;
    runEnded();
    return true;
}

void BackgroundConversion::runEnded()
{
    // Cleared before the signal, so a slot of finished() can call start(); it has to take the
    // result first, since start() replaces it.
    m_running = false;
    m_ui->retire();
    m_result->accepted = m_ui->wasAccepted();
    m_result->firstPassReport = m_ui->firstPassReport();
    m_result->finished = m_ui->wasFinished();
    emit finished();
}

BackgroundConversion::Result BackgroundConversion::takeResult()
{
    // A second call gets a default Result. Not to be called during a run, as the worker still
    // writes to the object freed here.
    Result result = m_result ? std::move(*m_result) : Result();
    m_result.reset();
    return result;
}

} // namespace tessarine::shell
