#include "warningswindow.h"

#include "fonts.h"
#include "qtext.h"

#include <QMoveEvent>
#include <QPlainTextEdit>

namespace tessarine::shell {

QStringList warningsWindowLines(const std::vector<convert::Text>& warningList)
{
    QStringList lines;
    for (const convert::Text& entry : warningList) {
        if (convert::trimBlanks(entry).empty())
            continue;
        const QString line = toQString(entry);
        if (!lines.isEmpty() && lines.constLast() == line)
            continue;
        lines.append(line);
    }
    return lines;
}

WarningsWindow::WarningsWindow(const QStringList& lines, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("warningsWindow"));
    setWindowTitle(QStringLiteral("Warning(s) for .GUIDE file scanning"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(450, 450);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("warningsText"));
    m_editor->setGeometry(10, 10, 430, 430);
    m_editor->setFont(secondFont());
    m_editor->setReadOnly(true);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(lines.join(u'\n'));
}

QString WarningsWindow::text() const
{
    return m_editor->toPlainText();
}

void WarningsWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit moved(pos());
}

} // namespace tessarine::shell
