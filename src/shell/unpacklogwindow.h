#pragma once

#include <QWidget>

class QListWidget;

namespace tessarine::shell {

// "XPK Unpack log": the lines of an emulator hand-off, one list entry each, in a window whose inner
// area (450 x 400) the list fills. It is made once and shown for each hand-off.
class UnpackLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit UnpackLogWindow(QWidget* mainWindow);

    // Empties the list and shows the window centred over the main window.
    void showCentred(const QString& title);
    void appendLine(const QString& line);
    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};

} // namespace tessarine::shell
