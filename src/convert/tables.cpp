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
    const TextView rowKey = field(row, u'|', 1);
    Text page(trimBlanks(field(row, u'|', 2)));
    if (2 * (m_keys.size() + 1) > m_slots.size())
        grow();
    const std::uint64_t hash = hashOfLowered(rowKey);
    Slot& slot = m_slots[slotOf(rowKey, hash)];
    if (slot.key != 0) {
        m_pages[slot.key - 1] = std::move(page);
    } else {
        slot.hash = hash;
        m_keys.push_back(toLower(rowKey));
        m_pages.push_back(std::move(page));
        slot.key = static_cast<std::uint32_t>(m_keys.size());
    }
    m_rows.push_back(std::move(row));
    return true;
}

void NodeTable::clear()
{
    m_rows.clear();
    m_slots.clear();
    m_keys.clear();
    m_pages.clear();
}

std::uint64_t NodeTable::hashOfLowered(TextView text)
{
    // FNV-1a over the lower-cased units.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char16_t unit : text) {
        hash ^= toLower(unit);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::size_t NodeTable::slotOf(TextView text, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.key == 0)
            return at;
        if (slot.hash != hash)
            continue;
        const Text& key = m_keys[slot.key - 1];
        if (key.size() == text.size()
            && std::equal(key.begin(), key.end(), text.begin(), [](char16_t lowered, char16_t unit) {
                   return lowered == toLower(unit);
               }))
            return at;
    }
}

void NodeTable::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : 2 * old.size(), Slot {});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.key == 0)
            continue;
        std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
        while (m_slots[at].key != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

TextView NodeTable::row(std::int32_t n) const
{
    if (n < 1 || n > NodeCount())
        return {};
    return m_rows[static_cast<std::size_t>(n - 1)];
}

bool NodeTable::lookup(TextView target, Text& pageName) const
{
    if (m_slots.empty())
        return false;
    const TextView key = trimBlanks(target);
    const Slot& slot = m_slots[slotOf(key, hashOfLowered(key))];
    if (slot.key == 0)
        return false;
    pageName = m_pages[slot.key - 1];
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
