#include "shell/toolrow.h"

#include <QResizeEvent>

namespace tessarine::shell {

namespace {

constexpr int LeftMargin = 10;
constexpr int RightMargin = 4;

} // namespace

ToolRow::ToolRow(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
}

void ToolRow::addControl(QWidget* control, int x, int width, bool keepWithPrevious)
{
    control->setParent(this);
    m_controls.append({ control, x, width, keepWithPrevious && !m_controls.isEmpty() });
    layOut(this->width(), true);
}

int ToolRow::layOut(int width, bool move) const
{
    int line = 0;
    // How far the controls of the current line have moved left from their places.
    int shift = 0;
    for (qsizetype first = 0; first < m_controls.size();) {
        // The controls that wrap together.
        qsizetype end = first + 1;
        while (end < m_controls.size() && m_controls[end].keepWithPrevious)
            ++end;
        const Control& last = m_controls[end - 1];
        // A group that does not fit starts the next line at the left margin; the first group of a
        // line stays on it however narrow the row is.
        const int start = m_controls[first].x - shift;
        if (last.x + last.width - shift > width - RightMargin && start > LeftMargin) {
            ++line;
            shift = m_controls[first].x - LeftMargin;
        }
        for (qsizetype index = first; index < end && move; ++index) {
            const Control& control = m_controls[index];
            control.widget->setGeometry(control.x - shift, FirstLineY + line * LineStep, control.width,
                                        ControlHeight);
        }
        first = end;
    }
    return line + 1;
}

int ToolRow::heightForWidth(int width) const
{
    return OneLineHeight + (layOut(width, false) - 1) * LineStep;
}

void ToolRow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layOut(event->size().width(), true);
}

} // namespace tessarine::shell
