/*
 * Shows a label, a bar and a Cancel button in a small frameless window. open() places the window
 * with the label and bar hidden, start() fills and reveals them, and setValue() then moves the
 * bar. Cancel only emits a signal; stopping the work and closing the window are left to the
 * receiver.
 */
#include "shell/progresswindow.h"

#include "shell/fonts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tessarine::shell {

namespace {

// The label and the bar keep their 250 x 40; the button stands to their right.
constexpr int CancelWidth = 70;

} // namespace

ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("progressWindow"));
    setFixedSize(250 + CancelWidth, 40);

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
    // A child hidden explicitly stays hidden when its parent is shown, so open() does not reveal
    // it; start() does.
    m_bar->hide();

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("progressCancel"));
    m_cancel->setGeometry(250, 0, CancelWidth, 40);
    m_cancel->setFont(secondFont());
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::cancelRequested);
}

void ProgressWindow::open()
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        // The window is 320 x 40, so its corner goes 160 left of and 20 above the owner's centre.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    m_label->hide();
    m_bar->hide();
    // The button can be reached through cancelButton() and may have been disabled there during an
    // earlier run.
    m_cancel->setEnabled(true);
    show();
    raise();
}

void ProgressWindow::start(const QString& label, int maximum)
{
    m_label->setText(label);
    // A negative maximum becomes 0; Qt draws the range 0 to 0 as a busy indicator.
    m_bar->setRange(0, std::max(maximum, 0));
    // setRange() keeps an old value that still fits the new range, so the bar has to be put back
    // to 0 explicitly.
    m_bar->setValue(0);
    m_label->show();
    m_bar->show();
}

void ProgressWindow::setValue(int value)
{
    // A value beyond the end is dropped, not clamped: with a maximum of 10, setValue(12) leaves
    // the bar where it was.
    if (value > m_bar->maximum())
        return;
    m_bar->setValue(value);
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

} // namespace tessarine::shell
