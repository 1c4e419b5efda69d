#include "convert/guidestate.h"
#include "shell/commandline.h"
#include "shell/desktop.h"
#include "shell/launchtiming.h"
#include "shell/mainwindow.h"
#include "shell/qtext.h"
#include "shell/singleinstance.h"
#include "shell/startup.h"
#include "state/programinfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace tessarine;
    shell::noteLaunchStep("main");
    // Answered before any window or display is needed.
    switch (shell::startRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    case shell::StartRequest::ShowUsage:
        std::cout << shell::usageText();
        return 0;
    case shell::StartRequest::ShowVersion:
        std::cout << shell::versionText();
        return 0;
    case shell::StartRequest::OpenViewer:
        break;
    }
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    shell::noteLaunchStep("application");
    QApplication::setApplicationName(shell::toQString(convert::ApplicationName));
    // The installed launcher names the window for the desktop (its icon in the task bar, on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("tessarine"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessarine")));

    // A viewer of this user already runs: it opens the guide, and this process ends before it
    // touches the work folder that viewer uses.
    const QStringList arguments = shell::guideArguments(QApplication::arguments().mid(1));
    const QString guide = arguments.isEmpty() || arguments.first().isEmpty()
        ? QString()
        : QFileInfo(arguments.first()).absoluteFilePath();
    shell::SingleInstance instance(shell::SingleInstance::defaultSocketPath());
    switch (instance.claim(guide)) {
    case shell::SingleInstance::Role::HandedOver:
        return 0;
    case shell::SingleInstance::Role::Unanswered:
        std::fprintf(stderr,
                     "tessarine: a running Tessarine did not answer; %s may open there once it is free\n",
                     guide.isEmpty() ? "the window" : qPrintable(guide));
        return 1;
    case shell::SingleInstance::Role::Primary:
    case shell::SingleInstance::Role::Alone:
        break;
    }

    convert::ProgramState program;
    convert::GuideState guideState;
    shell::prepareProgramState(program, shell::platformStartupFolders());

    shell::QtDesktop desktop;
    // The guide converts while the window and its web engine are being built; a guide handed over
    // meanwhile waits until that run has ended.
    const auto window = shell::startViewer(program, guideState, desktop, arguments);
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, window.get(),
                     [] { shell::noteLaunchStep("page arrived"); });
    QObject::connect(window.get(), &shell::MainWindow::exitFinished, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &shell::SingleInstance::guideHandedOver, window.get(),
                     &shell::MainWindow::openHandedOverGuide);
    instance.serve();
    return QApplication::exec();
}
