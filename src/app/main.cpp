#include "commandline.h"
#include "desktop.h"
#include "mainwindow.h"
#include "programinfo.h"
#include "qtext.h"
#include "startup.h"
#include "state.h"

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace tessarine;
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
    QApplication::setApplicationName(shell::toQString(convert::ApplicationName));

    convert::ProgramState program;
    convert::GuideState guide;
    shell::prepareProgramState(program, shell::platformStartupFolders());

    shell::QtDesktop desktop;
    const auto window = shell::startViewer(
        program, guide, desktop, shell::guideArguments(QApplication::arguments().mid(1)));
    QObject::connect(window.get(), &shell::MainWindow::exitFinished, &application, &QApplication::quit,
        Qt::QueuedConnection);
    return QApplication::exec();
}
