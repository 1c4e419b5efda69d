#pragma once

#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace tessarine::shell {

// "Guide Browser History (click on line to load)": one line per page shown, title + "|" + file name.
// It is made once, hidden, and only shown and hidden after that.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(QWidget* mainWindow);

    // pageSetFolder: the folder of the page the line stands for.
    void appendLine(const QString& line, const QString& pageSetFolder = {});
    // The folder of the line clicked or activated last; empty when it has none.
    [[nodiscard]] QString folderOfCurrentLine() const;
    void clearLines();
    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] QListWidget* list() const { return m_list; }

    // Shows the window centred on the main window.
    void showCentred();

signals:
    void lineClicked(const QString& line);
    // The window system closed the window (it offers no close box of its own).
    void closedByWindowSystem();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void takeItem(QListWidgetItem* item);

    QListWidget* m_list = nullptr;
};

} // namespace tessarine::shell
