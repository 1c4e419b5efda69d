/*
 * Keeps a guide's node rows and its capped warning list. Each node row is stored as text, while an
 * open-addressing hash table maps its lower-cased key to a page. Slots hold offsets into one
 * shared text buffer, not pointers, so the buffer may move as it grows. Names with blanks also go
 * into a separate map.
 */
#include "convert/tables.h"

#include <algorithm>

namespace tessarine::convert {

bool NodeTable::addRow(TextView key, TextView name)
{
    if (NodeCount() >= capacity::NodeTable)
        return false;
    Text row(key);
    row += u'|';
    // Rows count from 1, so a first key "main" gives "main|0001.html".
    row += fourDigits(NodeCount() + 1);
    row += u".html";
    // A key holding "|" shifts the fields, exactly as the row text says.
    const TextView rowKey = fieldAt(row, u'|', 0);
    const TextView page = trimBlanks(fieldAt(row, u'|', 1));
    // Keeping the table at most half full leaves free slots, which end the probing in slotOf. With
    // 64 slots and 32 keys, 66 > 64 doubles it.
    if (2 * (m_keyCount + 1) > m_slots.size())
        grow();
    const std::uint64_t hash = hashOfLowered(rowKey);
    Slot& slot = m_slots[slotOf(rowKey, hash)];
    if (!slot.used) {
        slot.used = true;
        slot.hash = hash;
        slot.keyStart = m_texts.size();
        slot.keyLength = rowKey.size();
        for (const char16_t unit : rowKey)
            m_texts += toLower(unit);
        ++m_keyCount;
    }
    // A repeated key keeps its slot but takes the newest row's page; the older page text stays in
    // the buffer until clear().
    slot.pageStart = m_texts.size();
    slot.pageLength = page.size();
    m_texts += page;
    if (contains(name, u' '))
        m_pagesOfNamesWithBlanks[Text(name)] = Text(page);
    // The row is moved last because rowKey and page are views into it.
    m_rows.push_back(std::move(row));
    return true;
}

void NodeTable::clear()
{
    m_rows.clear();
    m_pagesOfNamesWithBlanks.clear();
    m_slots.clear();
    m_keyCount = 0;
    m_texts.clear();
}

namespace {

// Must agree with toLower, which addRow uses for the stored key; otherwise slotOf would miss keys
// already there.
char16_t lowered(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
    return toLower(unit);
}

} // namespace

std::uint64_t NodeTable::hashOfLowered(TextView text)
{
    // FNV-1a over the lower-cased units.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char16_t unit : text) {
        hash ^= lowered(unit);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::size_t NodeTable::slotOf(TextView text, std::uint64_t hash) const
{
    // The mask replaces a modulo because grow() keeps the size a power of two.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.used)
            return at;
        if (slot.hash != hash || slot.keyLength != text.size())
            continue;
        const char16_t* key = m_texts.data() + slot.keyStart;
        if (std::equal(text.begin(), text.end(), key,
                       [](char16_t unit, char16_t lower) { return lowered(unit) == lower; }))
            return at;
    }
}

void NodeTable::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : 2 * old.size(), Slot {});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.used)
            continue;
        // The stored keys are all different, so the kept hash is enough and no text is compared.
        std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
        while (m_slots[at].used)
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
    // With no slots, the mask in slotOf would wrap around and the probe read out of bounds.
    if (m_slots.empty())
        return false;
    const TextView key = trimBlanks(target);
    const Slot& slot = m_slots[slotOf(key, hashOfLowered(key))];
    if (!slot.used)
        return false;
    pageName.assign(m_texts, slot.pageStart, slot.pageLength);
    return true;
}

bool NodeTable::lookupName(TextView lowerName, Text& pageName) const
{
    const auto found = m_pagesOfNamesWithBlanks.find(Text(lowerName));
    if (found == m_pagesOfNamesWithBlanks.end())
        return false;
    pageName = found->second;
    return true;
}

void WarningList::add(Text entry)
{
    const auto slots = static_cast<std::size_t>(capacity::WarningList) + 1;
    // With a capacity of 3, three warnings are stored, the fourth call stores the notice instead,
    // and later ones are dropped.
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
