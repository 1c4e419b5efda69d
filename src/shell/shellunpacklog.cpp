#include "shell/shellunpacklog.h"

#include "shell/inputblocker.h"
#include "shell/qtext.h"
#include "shell/unpacklogwindow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tessarine::shell {

ShellUnpackLog::ShellUnpackLog(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_window(new UnpackLogWindow(mainWindow))
{
}

ShellUnpackLog::~ShellUnpackLog()
{
    stopBlocking();
}

void ShellUnpackLog::open(convert::TextView title)
{
    if (!m_isOpen)
        qApp->installEventFilter(this);
    m_isOpen = true;
    m_window->showCentred(toQString(title));
}

void ShellUnpackLog::append(convert::TextView line)
{
    m_window->appendLine(toQString(line));
}

void ShellUnpackLog::processOneEvent()
{
    // Qt hands out what is pending as one batch; the filter keeps the user's part of it away from
    // the main window.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ShellUnpackLog::close()
{
    stopBlocking();
    m_window->hide();
}

void ShellUnpackLog::stopBlocking()
{
    if (m_isOpen)
        qApp->removeEventFilter(this);
    m_isOpen = false;
}

bool ShellUnpackLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == m_mainWindow) {
        // Ending the program now would remove the work folder under the emulator's feet.
        event->ignore();
        return true;
    }
    if (!InputBlocker::isUserInput(event->type()))
        return false;
    QWidget* window = InputBlocker::windowOf(watched);
    if (window == nullptr || window == m_window || window->isModal())
        return false;
    event->ignore();
    return true;
}

} // namespace tessarine::shell
