// Takes the README's screenshot: starts the viewer on a guide, waits for its first page, and saves
// the screen area of the main window as a PNG. Run it under a real X server (xvfb-run), not
// offscreen, so the web view's content is on the screen:
//   xvfb-run -s '-screen 0 1280x900x24' build/dev/bin/tessarine_screenshot GUIDE OUT.png
#include "desktop.h"
#include "mainwindow.h"
#include "startup.h"
#include "state.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace tessarine;
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: tessarine_screenshot GUIDE OUT.png\n", stderr);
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

    const QString output = arguments.at(2);
    bool saved = false;
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, &application, [&] {
        // Give the view a moment to paint the page it just received.
        QTimer::singleShot(1500, &application, [&] {
            QScreen* screen = window->screen();
            const QRect area = window->frameGeometry();
            saved = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(output);
            window->runExitSequence();
            QApplication::quit();
        });
    });
    QTimer::singleShot(30000, &application, &QApplication::quit);
    QApplication::exec();
    if (!saved)
        std::fputs("tessarine_screenshot: no page arrived or the picture could not be saved\n", stderr);
    return saved ? 0 : 1;
}
