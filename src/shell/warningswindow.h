#pragma once

#include "text.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <vector>

class QPlainTextEdit;

namespace tessarine::shell {

// The lines the warnings window lists: entries in list order, blank ones left out, and an entry
// equal to the line just before it left out, so the runs of equal warnings the sort makes show once.
QStringList warningsWindowLines(const std::vector<convert::Text>& warningList);

// "Warning(s) for .GUIDE file scanning": opened by the toggle button and closed only by it.
class WarningsWindow : public QWidget {
    Q_OBJECT
public:
    WarningsWindow(const QStringList& lines, QWidget* mainWindow);

    [[nodiscard]] QString text() const;

signals:
    // The window moved; the main window keeps the place for the next opening in this run.
    void moved(const QPoint& position);

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    QPlainTextEdit* m_editor = nullptr;
};

} // namespace tessarine::shell
