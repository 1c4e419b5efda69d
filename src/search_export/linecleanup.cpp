#include "search_export/linecleanup.h"

#include "base/cp1252.h"
#include "search_export/pagebytes.h"

#include <algorithm>
#include <array>

namespace tessarine::searchexport {

namespace {

using std::string_view;

constexpr std::array<string_view, 8> kSimpleTags = {
    "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<pre>", "</pre>",
};
constexpr string_view kWhiteFont = "<font color=white>";
constexpr string_view kWhiteFontHead = "<font";
constexpr string_view kWhiteFontTail = "color=white>";
constexpr string_view kFontEnd = "</font>";

bool startsAt(string_view text, std::size_t at, string_view part)
{
    return text.size() - at >= part.size() && text.compare(at, part.size(), part) == 0;
}

std::size_t simpleTagLengthAt(string_view line, std::size_t at)
{
    for (const string_view tag : kSimpleTags) {
        if (startsAt(line, at, tag))
            return tag.size();
    }
    return 0;
}

// Length of the tag the clean-up removes at `at` (which holds a '<'), 0 when there is none. The tags
// contain no '<' or '>' inside, so no two of them overlap and one pass finds what replacing them one
// by one would find, with one exception: the eight simple tags are replaced before the font tag, and
// the blank one of them leaves can complete a "<font color=white>".
std::size_t tagLengthAt(string_view line, std::size_t at)
{
    // Most '<' of a page open other markup (buttons, comments, spans); they are told apart at once.
    const char next = at + 1 < line.size() ? line[at + 1] : '\0';
    if (next != 'b' && next != 'i' && next != 'u' && next != 'p' && next != 'f' && next != '/')
        return 0;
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

constexpr string_view kTargetTail = ".html'\"";
constexpr std::size_t kTargetDigits = 4;

// The page number of a button target whose tail starts at `tailAt`, or 0 when the four characters
// before it are not digits or the number names no page of the guide.
std::int32_t targetPageAt(string_view line, std::size_t tailAt, std::int32_t pageCount)
{
    if (tailAt < kTargetDigits)
        return 0;
    std::int32_t number = 0;
    for (std::size_t i = tailAt - kTargetDigits; i < tailAt; ++i) {
        const char digit = line[i];
        if (digit < '0' || digit > '9')
            return 0;
        number = number * 10 + (digit - '0');
    }
    return number >= 1 && number <= pageCount ? number : 0;
}

// The smallest page number above `after` whose target stands in the line; 0 when there is none.
std::int32_t smallestTargetAbove(string_view line, std::int32_t after, std::int32_t pageCount)
{
    std::int32_t smallest = 0;
    for (std::size_t at = line.find(kTargetTail); at != string_view::npos;
         at = line.find(kTargetTail, at + 1)) {
        const std::int32_t number = targetPageAt(line, at, pageCount);
        if (number > after && (smallest == 0 || number < smallest))
            smallest = number;
    }
    return smallest;
}

bool holdsAnyTarget(string_view line, std::int32_t pageCount)
{
    return smallestTargetAbove(line, 0, pageCount) != 0;
}

struct StepText {
    string_view from;
    string_view to;
};

// The cleaning runs in this order: the HTML of every TagTable row, then the button marker with the
// button and alert markup below, then the page targets of buttons, then the links and the external
// file alerts after that. Each removal sees what the ones before it left.
constexpr StepText kButtonAndAlertMarkup[] = {
    {"<!-- \xA4" "b\xA4 -->", ""},
    {"<input class=\"button2\" type=\"button\" onclick=\"window.location.href='", ""},
    {"&nbsp;", " "},
    {"value=\"", ""},
    {";\">", ""},
    {"\">", ""},
    {"<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [", ""},
    {"]- is not found!\\nThe author of the .guide most likely forgot to write/configure it.');\"", ""},
    // The two alerts the converter writes are worded otherwise than the one above; without these
    // their script text would stand in the plain text.
    {"]- is not supported\\nSeems to be external file linking.');\"", ""},
    {"<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('This button is without any node "
     "reference!\\nThe author of the .guide most likely forgot to write/configure it.');\"",
     ""},
};
constexpr StepText kLinkAndExternalFileMarkup[] = {
    {"<a href=\"", ""},
    {"</a>", ""},
    {"<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The button [", ""},
    {"] links to an external file:\\n", ""},
    {"\\n\\nThis viewer does not support that!');\"", ""},
};

bool isPlainByte(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
        || byte == ' ';
}

} // namespace

void cleanUpSearchTags(string_view line, std::string& cleaned)
{
    cleaned.clear();
    std::size_t copied = 0;
    std::size_t at = line.find('<');
    while (at != string_view::npos) {
        const std::size_t length = tagLengthAt(line, at);
        if (length == 0) {
            at = line.find('<', at + 1);
            continue;
        }
        cleaned.append(line.substr(copied, at - copied));
        cleaned.push_back(' ');
        copied = at + length;
        at = line.find('<', copied);
    }
    cleaned.append(line.substr(copied));
}

ExportLineCleaner::ExportLineCleaner(const convert::TagTable& tagTable, std::int32_t PageCount)
    : m_pageCount(PageCount)
{
    std::vector<std::string> tagHtml;
    for (std::int32_t row = 0; row < tagTable.TagCount(); ++row) {
        // HTML that Windows-1252 cannot hold occurs in no page.
        if (auto html = pagebytes::encodeExactly(tagTable.html(row)))
            tagHtml.push_back(std::move(*html));
    }
    for (const StepText& step : kButtonAndAlertMarkup)
        addKeyBytes(step.from);
    addKeyBytes(kTargetTail);
    for (const StepText& step : kLinkAndExternalFileMarkup)
        addKeyBytes(step.from);
    for (const std::string& html : tagHtml)
        addKeyBytes(html);

    for (const std::string& html : tagHtml)
        addStep(m_stepsBeforeTargets, html, "");
    for (const StepText& step : kButtonAndAlertMarkup)
        addStep(m_stepsBeforeTargets, step.from, step.to);
    m_targetKeys = keysOf(kTargetTail);
    for (const StepText& step : kLinkAndExternalFileMarkup)
        addStep(m_stepsAfterTargets, step.from, step.to);
}

void ExportLineCleaner::addKeyBytes(string_view text)
{
    // The fixed steps come first, so unusual macro HTML cannot crowd out their keys.
    KeyMask next = 0;
    for (const KeyMask bit : m_keyBit)
        next = std::max(next, bit);
    next = next == 0 ? 1 : next << 1;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (isPlainByte(byte) || m_keyBit[value] != 0 || next == 0)
            continue;
        m_keyBit[value] = next;
        next <<= 1;
    }
}

ExportLineCleaner::KeyMask ExportLineCleaner::keysOf(string_view text) const
{
    KeyMask keys = 0;
    for (const char byte : text)
        keys |= m_keyBit[static_cast<unsigned char>(byte)];
    return keys;
}

void ExportLineCleaner::addStep(std::vector<Step>& steps, string_view from, string_view to)
{
    // An empty field changes nothing.
    if (!from.empty())
        steps.push_back({std::string(from), std::string(to), keysOf(from)});
}

void ExportLineCleaner::runSteps(const std::vector<Step>& steps, std::string& line, KeyMask present)
{
    for (const Step& step : steps) {
        if ((present & step.keys) == step.keys)
            pagebytes::replaceAllInPlace(line, step.from, step.to);
    }
}

// Removing one page's targets can join the text around them into the target of another page, which
// the page-by-page removal takes away when that page's turn is still to come. Removing every target
// at once gives the same text unless such a join happened, and a join leaves a target in the result;
// only then is the removal redone page by page, in ascending order as the rule has it. That keeps
// ordinary lines, and lines full of different targets, linear.
void ExportLineCleaner::removePageTargets(std::string& line) const
{
    if (line.find(kTargetTail) == std::string::npos)
        return;
    std::string result;
    result.reserve(line.size());
    std::size_t copied = 0;
    for (std::size_t at = line.find(kTargetTail); at != std::string::npos;
         at = line.find(kTargetTail, at + 1)) {
        if (targetPageAt(line, at, m_pageCount) == 0)
            continue;
        const std::size_t start = at - kTargetDigits;
        result.append(line, copied, start - copied);
        copied = at + kTargetTail.size();
    }
    if (copied == 0)
        return;
    result.append(line, copied, std::string::npos);
    if (!holdsAnyTarget(result, m_pageCount)) {
        line.swap(result);
        return;
    }
    for (std::int32_t page = smallestTargetAbove(line, 0, m_pageCount); page != 0;
         page = smallestTargetAbove(line, page, m_pageCount)) {
        pagebytes::replaceAllInPlace(
            line, convert::encodeCp1252(convert::fourDigits(page)) + std::string(kTargetTail), "");
    }
}

namespace {

// A button that leads to a line of its page has "#" and the line number after the page name, which
// the page-target step does not know; its target is removed the same way.
void removeLineTargets(std::string& line, std::int32_t pageCount)
{
    constexpr string_view kHtml = ".html#";
    std::size_t at = line.find(kHtml);
    while (at != std::string::npos) {
        std::size_t end = at + kHtml.size();
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        const bool hasNumber = end > at + kHtml.size();
        const bool closes = line.compare(end, 2, "'\"") == 0;
        if (hasNumber && closes && targetPageAt(line, at, pageCount) != 0) {
            line.erase(at - kTargetDigits, end + 2 - (at - kTargetDigits));
            at = line.find(kHtml, at - kTargetDigits);
            continue;
        }
        at = line.find(kHtml, at + 1);
    }
}

} // namespace

void ExportLineCleaner::clean(std::string& line) const
{
    const KeyMask present = keysOf(line);
    runSteps(m_stepsBeforeTargets, line, present);
    if ((present & m_targetKeys) == m_targetKeys)
        removePageTargets(line);
    removeLineTargets(line, m_pageCount);
    runSteps(m_stepsAfterTargets, line, present);
}

} // namespace tessarine::searchexport
