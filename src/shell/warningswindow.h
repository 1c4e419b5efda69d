#pragma once

#include "base/text.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <vector>

class QTextBrowser;
class QUrl;

namespace tessarine::shell {

// The lines the warnings window lists: entries in list order, blank ones left out, and an entry
// equal to the line just before it left out, so the runs of equal warnings the sort makes show once.
QStringList warningsWindowLines(const std::vector<convert::Text>& warningList);

// A warning as a reader of the page would see its line: tags dropped, a button shown as its label in
// brackets, character references decoded. Warnings quote page lines as the conversion had written
// them so far, markup and all.
QString warningAsText(const QString& warning);

// The page file a warning names at its end ("... in file: 0003.html"); empty when it names none.
QString pageOfWarning(const QString& warning);

// "Warning(s) for .GUIDE file scanning": opened by the toggle button and closed only by it. Each
// warning is one line of text; the page file it names is a link that shows that page.
class WarningsWindow : public QWidget {
    Q_OBJECT
public:
    WarningsWindow(const QStringList& lines, QWidget* mainWindow);

    // Replaces the list, as when another guide has been converted.
    void setLines(const QStringList& lines);
    // The warnings as shown, one per line.
    [[nodiscard]] QString text() const;
    [[nodiscard]] QTextBrowser* browser() const { return m_browser; }

signals:
    // The window moved; the main window keeps the place for the next opening in this run.
    void moved(const QPoint& position);
    // A warning's page link was clicked: the page file name.
    void pageLinkClicked(const QString& pageFileName);

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void linkClicked(const QUrl& url);

    QTextBrowser* m_browser = nullptr;
};

} // namespace tessarine::shell
