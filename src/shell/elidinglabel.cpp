#include "shell/elidinglabel.h"

#include <QPainter>

namespace tessarine::shell {

namespace {

constexpr int MinimumWidth = 60;

} // namespace

ElidingLabel::ElidingLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidingLabel::minimumSizeHint() const
{
    return { MinimumWidth, QLabel::minimumSizeHint().height() };
}

QString ElidingLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidingLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawText(contentsRect(), alignment().toInt(), shownText());
}

} // namespace tessarine::shell
