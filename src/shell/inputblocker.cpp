/*
 * Filters the events of the whole application while installed and drops user input by type and
 * target window. eventFilter first asks isUserInput, then windowOf, and lets the event pass if
 * that window is modal or listed by letThrough. The list outlasts remove, so it need not be filled
 * again before the next install.
 */
#include "shell/inputblocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tessarine::shell {

InputBlocker::InputBlocker(QObject* parent)
    : QObject(parent)
{
}

QWidget* InputBlocker::windowOf(QObject* object)
{
    for (QObject* current = object; current != nullptr; current = current->parent()) {
        if (current->isWidgetType())
            return static_cast<QWidget*>(current)->window();
    }
    return nullptr;
}

InputBlocker::~InputBlocker()
{
    remove();
}

void InputBlocker::letThrough(QWidget* window)
{
    m_letThrough.append(window);
}

void InputBlocker::install()
{
    // The flag makes repeated calls harmless: one remove undoes them.
    if (!m_installed)
        qApp->installEventFilter(this);
    m_installed = true;
}

void InputBlocker::remove()
{
    if (m_installed)
        qApp->removeEventFilter(this);
    m_installed = false;
}

bool InputBlocker::isUserInput(int eventType)
{
    switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()))
        return false;
    QWidget* window = windowOf(watched);
    // Input to an object outside the widgets passes here; it is judged when it reaches a widget.
    if (window == nullptr || window->isModal())
        return false;
    // A listed window that was deleted leaves a null QPointer, which matches no window.
    for (const QPointer<QWidget>& allowed : m_letThrough) {
        if (allowed == window)
            return false;
    }
    event->ignore();
    // Returning true ends delivery, so the target never receives the event.
    return true;
}

} // namespace tessarine::shell
