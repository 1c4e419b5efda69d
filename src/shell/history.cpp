#include "shell/history.h"

#include "shell/addresses.h"
#include "shell/qtext.h"

namespace tessarine::shell {

History::History()
{
    reset();
}

void History::reset()
{
    m_slots = QStringList(Capacity + 1, QString());
    m_historyIndex = -1;
    m_windowLines.clear();
}

History::Recorded History::record(const QString& address, const QString& title)
{
    Recorded result;
    if (m_historyIndex >= 0 && addressPart(m_historyIndex) == address)
        return result;

    const QString entryText = trimBlanks(address) + u'|';
    for (int slot = m_historyIndex + 1; slot <= Capacity; ++slot)
        m_slots[slot].clear();
    if (m_historyIndex == Capacity) {
        // The list is full: the oldest visit after the first page goes, so Contents and "View in
        // browser..." still find the first page and Retrace still works for the recent ones.
        m_slots.removeAt(1);
        m_slots.append(QString());
        --m_historyIndex;
    }
    ++m_historyIndex;
    m_slots[m_historyIndex] = entryText;
    result.recorded = true;

    if (!entryText.contains(QStringLiteral("_search.html"))
        && !entryText.contains(QStringLiteral("_print.html"))) {
        result.windowLine
            = (title.isEmpty() ? QStringLiteral("Untitled") : title) + u'|' + filePartOfAddress(address);
        m_windowLines.append(result.windowLine);
    }
    return result;
}

History::RetraceStep History::retrace()
{
    RetraceStep step;
    // Retrace before anything was recorded leaves HistoryIndex at -1, so the first page recorded
    // afterwards still lands in slot 0, where Contents looks for it.
    if (m_historyIndex < 1)
        return step;
    step.stopped = false;
    --m_historyIndex;
    step.address = addressPart(m_historyIndex);
    return step;
}

History::RetraceStep History::forward()
{
    RetraceStep step;
    if (!canGoForward())
        return step;
    step.stopped = false;
    ++m_historyIndex;
    step.address = addressPart(m_historyIndex);
    return step;
}

bool History::canGoForward() const
{
    return m_historyIndex + 1 <= Capacity && !m_slots[m_historyIndex + 1].isEmpty();
}

QString History::entry(int index) const
{
    if (index < 0 || index > Capacity)
        return {};
    return m_slots[index];
}

QString History::addressPart(int index) const
{
    const QString text = entry(index);
    const qsizetype bar = text.indexOf(u'|');
    return bar < 0 ? text : text.left(bar);
}

QStringList History::entries() const
{
    return m_slots.mid(0, m_historyIndex + 1);
}

bool History::takeClickedLine(const QString& line)
{
    if (line == m_lastClickedLine)
        return false;
    m_lastClickedLine = line;
    return true;
}

} // namespace tessarine::shell
