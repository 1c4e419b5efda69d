// How long the viewer's window stops handling events while it opens a guide: starts the viewer
// without a guide, then opens GUIDE as "Open File..." would (the path given, no dialog) RUNS times,
// and prints for each run how long that call held the window's thread, the longest stretch in which
// the window's event loop did not run (a 1 ms timer notes every pass), and the time until the
// guide's first page arrived. Run it offscreen or under a virtual X server:
//
//   QT_QPA_PLATFORM=offscreen tessarine-responsiveness GUIDE [RUNS]
#include "convert/guidestate.h"
#include "shell/desktop.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace tessarine;

namespace {

// Answers every question at once, so nothing waits for a user.
class AnsweringDesktop : public shell::Desktop {
public:
    void showMessage(QWidget*, const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return true; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void openExternally(const QUrl&) override { }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
#ifndef TESSARINE_BENCH_WITHOUT_PRINT_SCOPE
    std::optional<shell::PrintScope> choosePrintScope(QWidget*) override
    {
        return std::nullopt;
    }
#endif
};

struct RunFigures {
    qint64 callMs = 0;
    qint64 longestGapMs = 0;
    qint64 firstPageMs = -1;
};

RunFigures measureRun(const QString& guidePath)
{
    QTemporaryDir root;
    shell::StartupFolders folders;
    folders.programFolder = root.filePath(QStringLiteral("program"));
    folders.workFolder = root.filePath(QStringLiteral("work"));
    folders.dataFolder = shell::platformStartupFolders().dataFolder;
    QDir().mkpath(folders.programFolder);
    convert::ProgramState program;
    convert::GuideState guide;
    shell::prepareProgramState(program, folders);
    AnsweringDesktop desktop;
    auto window = shell::startViewer(program, guide, desktop, {});
    // Let the web engine start and settle before the guide is opened.
    QTest::qWait(3000);

    const QString pageSetName
        = QFileInfo(guidePath).fileName().remove(QStringLiteral(".guide")) + QStringLiteral("_HTML/");
    RunFigures figures;
    bool arrived = false;
    QElapsedTimer clock;
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, window.get(),
                     [&](const QString& address) {
                         if (!arrived && address.contains(pageSetName)) {
                             arrived = true;
                             figures.firstPageMs = clock.elapsed();
                         }
                     });
    qint64 lastPass = 0;
    QTimer pass;
    pass.setTimerType(Qt::PreciseTimer);
    pass.setInterval(1);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        figures.longestGapMs = std::max(figures.longestGapMs, now - lastPass);
        lastPass = now;
    });

    clock.start();
    pass.start();
    window->openGuideFromCommandLine(guidePath);
    figures.callMs = clock.elapsed();
    // The call itself counts as one stretch without events for the window when it held them back.
    figures.longestGapMs = std::max(figures.longestGapMs, figures.callMs - lastPass);
    lastPass = clock.elapsed();
    if (!QTest::qWaitFor([&] { return arrived; }, 120000))
        std::fputs("the first page did not arrive within two minutes\n", stderr);
    pass.stop();
    window->runExitSequence();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: tessarine-responsiveness GUIDE [RUNS]\n", stderr);
        return 2;
    }
    const QString guidePath = QFileInfo(arguments.at(1)).absoluteFilePath();
    const int runs = arguments.size() > 2 ? arguments.at(2).toInt() : 3;
    std::printf("%-4s %12s %16s %14s\n", "run", "call ms", "longest gap ms", "first page ms");
    for (int run = 1; run <= runs; ++run) {
        const RunFigures figures = measureRun(guidePath);
        std::printf("%-4d %12lld %16lld %14lld\n", run, static_cast<long long>(figures.callMs),
                    static_cast<long long>(figures.longestGapMs),
                    static_cast<long long>(figures.firstPageMs));
        std::fflush(stdout);
    }
    return 0;
}
