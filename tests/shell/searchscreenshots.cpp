// Takes the pictures of the search in docs/: starts the viewer on a guide, searches it for a word as
// the search box does, saves the results page, opens the first hit and saves its page with the word
// marked. Run it under a real X server (xvfb-run), not offscreen, so the web view's content is on
// the screen:
//   xvfb-run -s '-screen 0 1280x900x24' build/dev/bin/tessarine_search_screenshots GUIDE WORD RESULTS.png
//   HIT.png
#include "convert/guidestate.h"
#include "shell/desktop.h"
#include "shell/hithighlighter.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using namespace tessarine;

namespace {

bool saveWindow(const shell::MainWindow& window, const QString& path)
{
    // Give the view a moment to paint what it just received.
    QTest::qWait(1500);
    const QRect area = window.frameGeometry();
    return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
}

} // namespace

int main(int argc, char** argv)
{
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: tessarine_search_screenshots GUIDE WORD RESULTS.png HIT.png\n", stderr);
        return 2;
    }

    QTemporaryDir root;
    shell::StartupFolders folders = shell::platformStartupFolders();
    folders.programFolder = root.filePath(QStringLiteral("program"));
    folders.workFolder = root.filePath(QStringLiteral("work"));
    QDir().mkpath(folders.programFolder);
    convert::ProgramState program;
    convert::GuideState guide;
    shell::prepareProgramState(program, folders);
    shell::QtDesktop desktop;
    const auto window = shell::startViewer(program, guide, desktop, { arguments.at(1) });

    QString arrived;
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, window.get(),
                     [&](const QString& address) { arrived = address; });
    const auto waitFor
        = [&](const QString& part) { return QTest::qWaitFor([&] { return arrived.contains(part); }, 30000); };
    if (!waitFor(QStringLiteral("_HTML/"))) {
        std::fputs("tessarine_search_screenshots: the guide's first page did not arrive\n", stderr);
        return 1;
    }
    window->findChild<QLineEdit*>(QStringLiteral("searchBox"))->setText(arguments.at(2));
    window->findChild<QAbstractButton*>(QStringLiteral("searchActionButton"))->click();
    if (!waitFor(QStringLiteral("_search.html")) || !saveWindow(*window, arguments.at(3))) {
        std::fputs("tessarine_search_screenshots: no results page to save\n", stderr);
        return 1;
    }
    bool shown = false;
    QObject::connect(window->hitHighlighter(), &shell::HitHighlighter::hitShown, window.get(),
                     [&] { shown = true; });
    window->webView()->page()->runJavaScript(QStringLiteral("document.querySelector('a').click()"));
    if (!QTest::qWaitFor([&] { return shown; }, 30000) || !saveWindow(*window, arguments.at(4))) {
        std::fputs("tessarine_search_screenshots: the hit's page was not marked\n", stderr);
        return 1;
    }
    window->runExitSequence();
    return 0;
}
