// Takes the pictures in docs/: starts the viewer, brings it to the state asked for, waits for the page,
// and saves the screen area of the program's windows as a PNG. Run it under a real X server
// (xvfb-run), not offscreen, so the web view's content is on the screen:
//   xvfb-run -s '-screen 0 1280x900x24' build/dev/bin/tessarine_screenshot GUIDE OUT.png
//   ... tessarine_screenshot --find TEXT GUIDE OUT.png     the find bar looking for TEXT
//   ... tessarine_screenshot --warnings GUIDE OUT.png      the warnings window over the page
//   ... tessarine_screenshot --welcome OUT.png [GUIDE...]  the welcome page listing the guides
#include "convert/guidestate.h"
#include "shell/desktop.h"
#include "shell/findbar.h"
#include "shell/mainwindow.h"
#include "shell/qtext.h"
#include "shell/startup.h"
#include "shell/warningswindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

enum class Scene { Page, Find, Warnings, Welcome };

struct Request {
    Scene scene = Scene::Page;
    QString findText;
    QString guide;
    QString output;
    QStringList recentGuides;
};

bool parse(const QStringList& arguments, Request& request)
{
    QStringList rest = arguments.mid(1);
    if (rest.value(0) == QStringLiteral("--find") && rest.size() == 4) {
        request.scene = Scene::Find;
        request.findText = rest.at(1);
        rest = rest.mid(2);
    } else if (rest.value(0) == QStringLiteral("--warnings") && rest.size() == 3) {
        request.scene = Scene::Warnings;
        rest = rest.mid(1);
    } else if (rest.value(0) == QStringLiteral("--welcome") && rest.size() >= 2) {
        request.scene = Scene::Welcome;
        request.output = rest.at(1);
        for (const QString& guide : rest.mid(2))
            request.recentGuides.append(QFileInfo(guide).absoluteFilePath());
        return true;
    }
    if (rest.size() != 2 || rest.at(0).startsWith(QStringLiteral("--")))
        return false;
    request.guide = rest.at(0);
    request.output = rest.at(1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tessarine;
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    Request request;
    if (!parse(QApplication::arguments(), request)) {
        std::fputs("usage: tessarine_screenshot [--find TEXT | --warnings] GUIDE OUT.png\n"
                   "       tessarine_screenshot --welcome OUT.png [GUIDE...]\n",
                   stderr);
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
    // Newest first, as if opened in the order given, the first last.
    for (auto path = request.recentGuides.crbegin(); path != request.recentGuides.crend(); ++path)
        program.memory.noteGuideOpened(shell::toText(*path));
    shell::QtDesktop desktop;
    const QStringList arguments = request.guide.isEmpty() ? QStringList() : QStringList { request.guide };
    const auto window = shell::startViewer(program, guide, desktop, arguments);

    bool saved = false;
    const auto grab = [&] {
        QRect area = window->frameGeometry();
        if (const shell::WarningsWindow* warnings = window->warningsWindow())
            area = area.united(warnings->frameGeometry());
        saved = window->screen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(request.output);
        window->runExitSequence();
        QApplication::quit();
    };
    const auto prepareScene = [&] {
        switch (request.scene) {
        case Scene::Find:
            window->findChild<QAction*>(QStringLiteral("findAction"))->trigger();
            window->findBar()->field()->setText(request.findText);
            break;
        case Scene::Warnings:
            window->findChild<QAction*>(QStringLiteral("warningsAction"))->trigger();
            if (shell::WarningsWindow* warnings = window->warningsWindow())
                warnings->move(window->frameGeometry().right() - warnings->width() - 40, window->y() + 120);
            break;
        case Scene::Page:
        case Scene::Welcome:
            break;
        }
        // Give the view a moment to paint what it just received.
        QTimer::singleShot(1500, &application, grab);
    };
    bool prepared = false;
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, &application, [&] {
        if (prepared)
            return;
        prepared = true;
        QTimer::singleShot(1000, &application, prepareScene);
    });
    QTimer::singleShot(30000, &application, &QApplication::quit);
    QApplication::exec();
    if (!saved)
        std::fputs("tessarine_screenshot: no page arrived or the picture could not be saved\n", stderr);
    return saved ? 0 : 1;
}
