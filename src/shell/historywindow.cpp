/*
 * Keeps one list row per page shown and reports the row the user picks. Each row stores its text
 * and, under Qt::UserRole, the folder of its page. A pick runs through takeItem, which emits the
 * text alone; a receiver that also needs the folder asks folderOfCurrentLine while that row is
 * still the current one.
 */
#include "shell/historywindow.h"

#include "shell/fonts.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessarine::shell {

HistoryWindow::HistoryWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(QStringLiteral("Guide Browser History (click on line to load)"));
    resize(450, 450);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setFont(secondFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, &HistoryWindow::takeItem);
    // itemActivated adds the keyboard's Return to the mouse click above.
    connect(m_list, &QListWidget::itemActivated, this, &HistoryWindow::takeItem);
}

void HistoryWindow::appendLine(const QString& line, const QString& pageSetFolder)
{
    // Giving the list as parent appends the row and hands its ownership to the list, so clearLines
    // deletes it.
    auto* item = new QListWidgetItem(line, m_list);
    item->setData(Qt::UserRole, pageSetFolder);
}

QString HistoryWindow::folderOfCurrentLine() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}

void HistoryWindow::clearLines()
{
    m_list->clear();
}

QStringList HistoryWindow::lines() const
{
    QStringList result;
    for (int row = 0; row < m_list->count(); ++row)
        result.append(m_list->item(row)->text());
    return result;
}

void HistoryWindow::showCentred()
{
    // An owner centred at (500, 400) and a size of 450 x 450 put the top left corner at (275,
    // 175).
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void HistoryWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A close() called by the program is not spontaneous, so it does not emit the signal.
    if (event->isAccepted() && event->spontaneous())
        emit closedByWindowSystem();
}

void HistoryWindow::takeItem(QListWidgetItem* item)
{
    if (item != nullptr)
        emit lineClicked(item->text());
}

} // namespace tessarine::shell
