#include "tagtable.h"

#include "tables.h"

#include <algorithm>

namespace tessarine::convert {

namespace {

struct FixedRow {
    const char16_t* command;
    const char16_t* keyword;
    const char16_t* html;
};

// Stored exactly as the pages need them: colours in lower case in some rows and upper case in
// others, "@{heading" and "@{settabs" without their brace, "@gt;" and "@lt;" without braces.
constexpr FixedRow kFixedRowTexts[] = {
    {u"@{b}", u"b", u"<b>"},
    {u"@{ub}", u"ub", u"</b>"},
    {u"@{u}", u"u", u"<u>"},
    {u"@{uu}", u"uu", u"</u>"},
    {u"@{i}", u"i", u"<i>"},
    {u"@{ui}", u"ui", u"</i>"},
    {u"@{fg shine}", u"fg shine", u"<span style=\"color:#ffffff;font-weight:bold;\">"},
    {u"@{fg highlight}", u"fg highlight", u"<span style=\"color:#ffffff;\">"},
    {u"@{fg text}", u"fg text", u"</span>"},
    {u"@{amigaguide}", u"amigaguide", u"Amigaguide\u00A9"},
    {u"@{body}", u"body", u""},
    {u"@{cleartabs}", u"cleartabs", u""},
    {u"@{code}", u"code", u""},
    {u"@{bg shadow}", u"bg shadow",
     u"<span style=\"background:#000000;color:#ffffff;font-weight:bold;\">"},
    {u"@{bg back}", u"bg back", u"</span>"},
    {u"@{fg fill}", u"fg fill", u"<span style=\"color:#6688bb;font-weight:bold;\">"},
    {u"@gt;", u"gt;", u"&gt;"},
    {u"@lt;", u"lt;", u"&lt;"},
    {u"@{bg shine}", u"bg shine",
     u"<span style=\"background:#FFFFFF;color:#000000;font-weight:bold;\">"},
    {u"@{jcenter}", u"jcenter", nullptr}, // stored with five fields, see below
    {u"@{par}", u"par", u""},
    {u"@{line}", u"line", u""},
    {u"@{tab}", u"tab", u""},
    {u"@{jleft}", u"jleft", u""},
    {u"@{jright}", u"jright", u""},
    {u"@{heading", u"heading", u""},
    {u"@{settabs", u"settabs", u""},
    {u"@{apen 2}", u"apen", u"</span>"},
    {u"@{bg highlight}", u"bg highlight",
     u"<span style=\"background:#000000;color:#FFFFFF;font-weight:bold;\">"},
    {u"@{bg background}", u"bg background", u"</span>"},
    {u"@{apen 1}", u"apen 1", u"</span>"},
};

static_assert(std::size(kFixedRowTexts) == TagTable::kFixedRows);

} // namespace

TagTable::TagTable()
{
    m_rows.reserve(static_cast<std::size_t>(capacity::TagTable) + 1);
    m_heads.reserve(static_cast<std::size_t>(capacity::TagTable) + 1);
    for (std::int32_t i = 0; i < kFixedRows; ++i) {
        const FixedRow& fixed = kFixedRowTexts[static_cast<std::size_t>(i)];
        Text row = Text(fixed.command) + u'|' + fixed.keyword + u'|';
        if (fixed.html == nullptr) {
            // "@{jcenter}|jcenter|||" + placeholder: the placeholder sits in a fifth field that
            // nothing reads, so the command is removed in phase 1 and phase 2 has nothing to do.
            row += u"||" + placeholder(i);
        } else {
            row += Text(fixed.html) + u'|' + placeholder(i);
        }
        append(std::move(row));
    }
}

namespace {
constexpr TextView kPlaceholderOpen = u"\u0080\u0080specialtagconvert";
constexpr TextView kPlaceholderClose = u"\u0080\u0080";
static_assert(TagTable::kPlaceholderSize == kPlaceholderOpen.size() + 4 + kPlaceholderClose.size());

// The number of the placeholder whose opening ends just before the text: four digits and the close
// start it. -1 when they do not.
std::int32_t numberAfterOpening(TextView text)
{
    if (text.size() < 4 + kPlaceholderClose.size() || text.substr(4, kPlaceholderClose.size()) != kPlaceholderClose)
        return -1;
    std::int32_t number = 0;
    for (const char16_t digit : text.substr(0, 4)) {
        if (digit < u'0' || digit > u'9')
            return -1;
        number = number * 10 + (digit - u'0');
    }
    return number;
}

bool isInertHtml(TextView html)
{
    if (html.find(u'\u0080') != TextView::npos)
        return false;
    return std::any_of(html.begin(), html.end(), [](char16_t unit) { return !TagTable::canBeInPlaceholder(unit); });
}
} // namespace

bool TagTable::canBeInPlaceholder(char16_t unit)
{
    return unit == u'\u0080' || TextView(u"specialtagconvert0123456789").find(unit) != TextView::npos;
}

Text TagTable::placeholder(std::int32_t row)
{
    return Text(kPlaceholderOpen) + fourDigits(row) + Text(kPlaceholderClose);
}

std::int32_t TagTable::placeholderNumber(TextView text)
{
    if (text.size() != kPlaceholderSize || !startsWith(text, kPlaceholderOpen))
        return -1;
    return numberAfterOpening(text.substr(kPlaceholderOpen.size()));
}

void TagTable::findPlaceholders(TextView text, std::vector<PlaceholderAt>& found)
{
    found.clear();
    for (std::size_t at = findPart(text, kPlaceholderOpen); at != TextView::npos;
         at = findPart(text, kPlaceholderOpen, at + 1)) {
        const std::int32_t number = numberAfterOpening(text.substr(at + kPlaceholderOpen.size()));
        if (number >= 0)
            found.push_back({ at, number });
    }
}

std::uint64_t TagTable::packedLowerHead(TextView text, std::size_t at)
{
    std::uint64_t packed = 0;
    for (std::size_t i = 1; i <= 3; ++i) {
        const char16_t unit = at + i < text.size() ? toLower(text[at + i]) : u'\uFFFF';
        packed |= std::uint64_t { unit } << (16 * (i - 1));
    }
    return packed;
}

bool TagTable::isFull() const
{
    return TagCount() > capacity::TagTable;
}

bool TagTable::holdsMacro(TextView lowerName) const
{
    const Text command = u"@{" + Text(lowerName) + u"}";
    return std::any_of(m_rows.begin() + kFixedRows, m_rows.end(), [&](const Row& row) { return row.lowerCommand == command; });
}

bool TagTable::append(Text row)
{
    if (isFull())
        return false;
    Row entry;
    entry.command = Text(field(row, u'|', 1));
    entry.lowerCommand = toLower(entry.command);
    entry.html = Text(field(row, u'|', 3));
    entry.placeholder = Text(field(row, u'|', 4));
    entry.placeholderNumber = placeholderNumber(entry.placeholder);
    entry.htmlIsInert = isInertHtml(entry.html);
    if (!entry.placeholder.empty() && entry.placeholder.find(u'\u0080') == Text::npos)
        m_everyPlaceholderMarked = false;
    if (!entry.lowerCommand.empty()
        && (entry.lowerCommand.front() != u'@' || entry.lowerCommand.find(u'\u0080') != Text::npos))
        m_commandsAreSimple = false;
    if (!entry.placeholder.empty() && entry.placeholderNumber < 0)
        m_placeholdersAreStandard = false;
    if (entry.placeholderNumber >= 0) {
        const auto number = static_cast<std::size_t>(entry.placeholderNumber);
        if (m_firstRowOfNumber.size() <= number)
            m_firstRowOfNumber.resize(number + 1, -1);
        if (m_firstRowOfNumber[number] < 0)
            m_firstRowOfNumber[number] = TagCount();
    }
    Head head;
    for (std::size_t i = 1; i < entry.lowerCommand.size() && i <= 3; ++i) {
        head.bits |= std::uint64_t { entry.lowerCommand[i] } << (16 * (i - 1));
        head.mask |= std::uint64_t { 0xFFFF } << (16 * (i - 1));
    }
    m_heads.push_back(head);
    entry.text = std::move(row);
    m_rows.push_back(std::move(entry));
    return true;
}

} // namespace tessarine::convert
