#include "tables.h"

#include <algorithm>

namespace tessarine::convert {

bool NodeTable::addRow(TextView key)
{
    if (NodeCount() >= capacity::NodeTable)
        return false;
    Text row(key);
    row += u'|';
    row += fourDigits(NodeCount() + 1);
    row += u".html";
    // A key holding "|" shifts the fields, exactly as the row text says.
    m_lastPageByKey[toLower(field(row, u'|', 1))] = Text(trimBlanks(field(row, u'|', 2)));
    m_rows.push_back(std::move(row));
    return true;
}

void NodeTable::clear()
{
    m_rows.clear();
    m_lastPageByKey.clear();
}

TextView NodeTable::row(std::int32_t n) const
{
    if (n < 1 || n > NodeCount())
        return {};
    return m_rows[static_cast<std::size_t>(n - 1)];
}

bool NodeTable::lookup(TextView target, Text& pageName) const
{
    const auto found = m_lastPageByKey.find(toLower(trimBlanks(target)));
    if (found == m_lastPageByKey.end())
        return false;
    pageName = found->second;
    return true;
}

void WarningList::add(Text entry)
{
    if (m_beforeAdd)
        m_beforeAdd();
    const auto slots = static_cast<std::size_t>(capacity::WarningList) + 1;
    if (m_entries.size() + 1 < slots) {
        m_entries.push_back(std::move(entry));
    } else if (m_entries.size() + 1 == slots) {
        m_entries.push_back(u"Tessarine stopped listing warnings: the warning list holds "
                            + decimal(capacity::WarningList) + u" entries");
    }
}

void WarningList::clear()
{
    m_entries.clear();
}

void WarningList::sortWarnings()
{
    std::stable_sort(m_entries.begin(), m_entries.end());
}

} // namespace tessarine::convert
