#include "linecleanup.h"

#include "pageformat.h"

#include <array>

namespace tessarine::searchexport {

namespace {

constexpr std::array<TextView, 8> kSimpleTags = {
    u"<b>", u"</b>", u"<i>", u"</i>", u"<u>", u"</u>", u"<pre>", u"</pre>",
};
constexpr TextView kWhiteFont = u"<font color=white>";
constexpr TextView kWhiteFontHead = u"<font";
constexpr TextView kWhiteFontTail = u"color=white>";
constexpr TextView kFontEnd = u"</font>";

bool startsAt(TextView text, std::size_t at, TextView part)
{
    return text.size() - at >= part.size() && text.compare(at, part.size(), part) == 0;
}

std::size_t simpleTagLengthAt(TextView line, std::size_t at)
{
    for (const TextView tag : kSimpleTags) {
        if (startsAt(line, at, tag))
            return tag.size();
    }
    return 0;
}

// Length of the tag the clean-up removes at `at` (which holds a '<'), 0 when there is none. The tags
// contain no '<' or '>' inside, so no two of them overlap and one pass finds what replacing them one
// by one would find, with one exception: the eight simple tags are replaced before the font tag, and
// the blank one of them leaves can complete a "<font color=white>".
std::size_t tagLengthAt(TextView line, std::size_t at)
{
    if (startsAt(line, at, kWhiteFontHead)) {
        const std::size_t innerAt = at + kWhiteFontHead.size();
        const std::size_t inner = simpleTagLengthAt(line, innerAt);
        if (inner > 0 && startsAt(line, innerAt + inner, kWhiteFontTail))
            return kWhiteFontHead.size() + inner + kWhiteFontTail.size();
        return startsAt(line, at, kWhiteFont) ? kWhiteFont.size() : 0;
    }
    if (startsAt(line, at, kFontEnd))
        return kFontEnd.size();
    return simpleTagLengthAt(line, at);
}

constexpr TextView kTargetTail = u".html'\"";
constexpr std::size_t kTargetDigits = 4;

// The page number of a button target whose tail starts at `tailAt`, or 0 when the four characters
// before it are not digits or the number names no page of the guide.
std::int32_t targetPageAt(TextView line, std::size_t tailAt, std::int32_t pageCount)
{
    if (tailAt < kTargetDigits)
        return 0;
    std::int32_t number = 0;
    for (std::size_t i = tailAt - kTargetDigits; i < tailAt; ++i) {
        const char16_t unit = line[i];
        if (unit < u'0' || unit > u'9')
            return 0;
        number = number * 10 + (unit - u'0');
    }
    return number >= 1 && number <= pageCount ? number : 0;
}

// The smallest page number above `after` whose target stands in the line; 0 when there is none.
std::int32_t smallestTargetAbove(TextView line, std::int32_t after, std::int32_t pageCount)
{
    std::int32_t smallest = 0;
    for (std::size_t at = line.find(kTargetTail); at != TextView::npos; at = line.find(kTargetTail, at + 1)) {
        const std::int32_t number = targetPageAt(line, at, pageCount);
        if (number > after && (smallest == 0 || number < smallest))
            smallest = number;
    }
    return smallest;
}

bool holdsAnyTarget(TextView line, std::int32_t pageCount)
{
    return smallestTargetAbove(line, 0, pageCount) != 0;
}

} // namespace

void cleanUpSearchTags(TextView line, Text& cleaned)
{
    cleaned.clear();
    std::size_t copied = 0;
    std::size_t at = line.find(u'<');
    while (at != TextView::npos) {
        const std::size_t length = tagLengthAt(line, at);
        if (length == 0) {
            at = line.find(u'<', at + 1);
            continue;
        }
        cleaned.append(line.substr(copied, at - copied));
        cleaned.push_back(u' ');
        copied = at + length;
        at = line.find(u'<', copied);
    }
    cleaned.append(line.substr(copied));
}

ExportLineCleaner::ExportLineCleaner(const convert::TagTable& tagTable, std::int32_t PageCount)
    : m_pageCount(PageCount)
{
    for (std::int32_t row = 0; row < tagTable.TagCount(); ++row) {
        if (!tagTable.html(row).empty())
            m_tagHtml.emplace_back(tagTable.html(row));
    }
}

// Removing one page's targets can join the text around them into the target of another page, which
// the page-by-page removal takes away when that page's turn is still to come. Removing every target
// at once gives the same text unless such a join happened, and a join leaves a target in the result;
// only then is the removal redone page by page, in ascending order as the rule has it. That keeps
// ordinary lines, and lines full of different targets, linear.
void ExportLineCleaner::removePageTargets(Text& line) const
{
    if (line.find(kTargetTail) == Text::npos)
        return;
    Text result;
    result.reserve(line.size());
    std::size_t copied = 0;
    for (std::size_t at = line.find(kTargetTail); at != Text::npos; at = line.find(kTargetTail, at + 1)) {
        if (targetPageAt(line, at, m_pageCount) == 0)
            continue;
        const std::size_t start = at - kTargetDigits;
        result.append(line, copied, start - copied);
        copied = at + kTargetTail.size();
    }
    if (copied == 0)
        return;
    result.append(line, copied, Text::npos);
    if (!holdsAnyTarget(result, m_pageCount)) {
        line.swap(result);
        return;
    }
    for (std::int32_t page = smallestTargetAbove(line, 0, m_pageCount); page != 0;
         page = smallestTargetAbove(line, page, m_pageCount)) {
        convert::replaceAll(line, convert::fourDigits(page) + Text(kTargetTail), u"");
    }
}

void ExportLineCleaner::clean(Text& line) const
{
    using convert::replaceAll;
    for (const Text& html : m_tagHtml)
        replaceAll(line, html, u"");
    replaceAll(line, convert::page::ButtonMarker, u"");
    replaceAll(line, u"<input class=\"button2\" type=\"button\" onclick=\"window.location.href='", u"");
    replaceAll(line, u"&nbsp;", u" ");
    replaceAll(line, u"value=\"", u"");
    replaceAll(line, u";\">", u"");
    replaceAll(line, u"\">", u"");
    replaceAll(line, u"<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [", u"");
    replaceAll(line,
               u"]- is not found!\\nThe author of the .guide most likely forgot to write/configure it.');\"",
               u"");
    removePageTargets(line);
    replaceAll(line, u"<a href=\"", u"");
    replaceAll(line, u"</a>", u"");
    replaceAll(line, u"<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The button [", u"");
    replaceAll(line, u"] links to an external file:\\n", u"");
    replaceAll(line, u"\\n\\nThis viewer does not support that!');\"", u"");
}

} // namespace tessarine::searchexport
