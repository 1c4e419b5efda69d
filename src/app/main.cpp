#include "desktop.h"
#include "mainwindow.h"
#include "programinfo.h"
#include "qtext.h"
#include "startup.h"
#include "state.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    using namespace tessarine;
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    QApplication::setApplicationName(shell::toQString(convert::ApplicationName));
    // The installed launcher names the window for the desktop (its icon in the task bar, on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("tessarine"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessarine")));

    convert::ProgramState program;
    convert::GuideState guide;
    shell::prepareProgramState(program, shell::platformStartupFolders());

    shell::QtDesktop desktop;
    const auto window = shell::startViewer(program, guide, desktop, QApplication::arguments().mid(1));
    QObject::connect(window.get(), &shell::MainWindow::exitFinished, &application, &QApplication::quit,
        Qt::QueuedConnection);
    return QApplication::exec();
}
