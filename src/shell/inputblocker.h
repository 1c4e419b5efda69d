#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tessarine::shell {

// While installed, swallows the user's input (mouse, keys, wheel, drops, shortcuts) to every window of
// the program but the modal ones (message boxes, the file dialog) and those it is told to let
// through (the progress window with its Cancel button). The windows still repaint, move and resize:
// only commands cannot run, so none of them meets a conversion half-way.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    explicit InputBlocker(QObject* parent = nullptr);
    ~InputBlocker() override;

    void letThrough(QWidget* window);
    void install();
    void remove();
    [[nodiscard]] bool isInstalled() const { return m_installed; }

    // The event is input the user gave.
    static bool isUserInput(int eventType);
    // The window an event is meant for: a widget's own window, or for an action or a shortcut the
    // window of the widget that holds it. Objects outside every widget give nullptr.
    static QWidget* windowOf(QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_letThrough;
    bool m_installed = false;
};

} // namespace tessarine::shell
