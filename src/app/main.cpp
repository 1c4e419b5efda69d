#include "desktop.h"
#include "launchtiming.h"
#include "mainwindow.h"
#include "programinfo.h"
#include "qtext.h"
#include "startup.h"
#include "state.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace tessarine;
    shell::noteLaunchStep("main");
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    shell::noteLaunchStep("application");
    QApplication::setApplicationName(shell::toQString(convert::ApplicationName));

    convert::ProgramState program;
    convert::GuideState guide;
    shell::prepareProgramState(program, shell::platformStartupFolders());

    shell::QtDesktop desktop;
    const auto window = shell::startViewer(program, guide, desktop, QApplication::arguments().mid(1));
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, window.get(),
        [] { shell::noteLaunchStep("page arrived"); });
    QObject::connect(window.get(), &shell::MainWindow::exitFinished, &application, &QApplication::quit,
        Qt::QueuedConnection);
    return QApplication::exec();
}
