/*
 * Shows text lines in a fixed-size window that is reused: showCentred() starts an empty log,
 * appendLine() adds to its end, and lines() reads the entries back in order.
 */
#include "shell/unpacklogwindow.h"

#include <QListWidget>

namespace tessarine::shell {

namespace {

constexpr int InnerWidth = 450;
constexpr int InnerHeight = 400;

} // namespace

// Qt::Dialog keeps this a window of its own despite its parent; CustomizeWindowHint leaves only
// the decorations named here.
UnpackLogWindow::UnpackLogWindow(QWidget* mainWindow)
    : QWidget(mainWindow,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("unpackLogWindow"));
    setFixedSize(InnerWidth, InnerHeight);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("unpackLogList"));
    m_list->setGeometry(0, 0, InnerWidth, InnerHeight);
}

void UnpackLogWindow::showCentred(const QString& title)
{
    setWindowTitle(title);
    m_list->clear();
    // Half of 450 x 400 is taken off the owner's centre: a centre at (500, 400) puts the corner at
    // (275, 200).
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void UnpackLogWindow::appendLine(const QString& line)
{
    m_list->addItem(line);
    // The newest line is the one to read: the tick count, or the emulator's report.
    m_list->scrollToBottom();
}

QStringList UnpackLogWindow::lines() const
{
    QStringList result;
    for (int row = 0; row < m_list->count(); ++row)
        result.append(m_list->item(row)->text());
    return result;
}

} // namespace tessarine::shell
