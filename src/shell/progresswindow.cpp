#include "progresswindow.h"

#include "fonts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace tessarine::shell {

namespace {

    // Often enough to look alive, seldom enough not to slow a guide of thousands of nodes down.
    constexpr qint64 RepaintIntervalMs = 40;

} // namespace

ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("progressWindow"));
    setFixedSize(250, 40);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("progressLabel"));
    m_label->setGeometry(0, 0, 250, 20);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_label->setFont(secondFont());
    m_label->hide();

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setGeometry(0, 20, 250, 20);
    m_bar->setTextVisible(false);
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid rgb(160, 160, 160); background: white; }"
                       "QProgressBar::chunk { background-color: rgb(0, 155, 0); }"));
    m_bar->hide();
}

void ProgressWindow::open()
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    m_label->hide();
    m_bar->hide();
    show();
    raise();
    repaintNow(true);
}

void ProgressWindow::start(const QString& label, int maximum)
{
    m_label->setText(label);
    m_bar->setRange(0, std::max(maximum, 0));
    m_bar->setValue(0);
    m_label->show();
    m_bar->show();
    repaintNow(true);
}

void ProgressWindow::setValue(int value)
{
    if (value > m_bar->maximum())
        return;
    m_bar->setValue(value);
    repaintNow(false);
}

QString ProgressWindow::label() const
{
    return m_label->text();
}

int ProgressWindow::maximum() const
{
    return m_bar->maximum();
}

int ProgressWindow::value() const
{
    return m_bar->value();
}

void ProgressWindow::repaintNow(bool force)
{
    if (!force && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < RepaintIntervalMs)
        return;
    m_sinceRepaint.start();
    // The conversion holds the GUI thread: let the window system show and paint the window, but keep
    // the user's clicks and keys out until the run has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tessarine::shell
