#pragma once

#include "unpack/unpacklog.h"

#include <QObject>
#include <QPointer>

namespace tessarine::shell {

class UnpackLogWindow;

// The unpack log of an emulator hand-off in the viewer: its lines go to the "XPK Unpack log" window,
// and while it is open the hand-off's wait lets the program's events run (ticks, repaints, the web
// view) but swallows the user's input to every other window of the program, so no command of the
// main window runs in the middle of an unpacking, neither then nor later. Modal boxes shown meanwhile
// still take their input, and closing the main window is refused until the log closes.
class ShellUnpackLog final : public QObject, public unpack::UnpackLog {
    Q_OBJECT
public:
    // A child of mainWindow, as is the window it makes; both live as long as the main window does.
    explicit ShellUnpackLog(QWidget* mainWindow);
    ~ShellUnpackLog() override;

    void open(convert::TextView title) override;
    void append(convert::TextView line) override;
    void processOneEvent() override;
    void close() override;

    [[nodiscard]] UnpackLogWindow* window() const { return m_window; }
    [[nodiscard]] bool isOpen() const { return m_isOpen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopBlocking();

    QPointer<QWidget> m_mainWindow;
    UnpackLogWindow* m_window = nullptr;
    bool m_isOpen = false;
};

} // namespace tessarine::shell
