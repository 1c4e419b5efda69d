#include "buttonmarkup.h"

#include "linemarkers.h"
#include "markupescape.h"
#include "pageformat.h"
#include "scan.h"
#include "state.h"
#include "tagconversion.h"
#include "warnings.h"

#include <algorithm>
#include <vector>

namespace tessarine::convert {

namespace {

constexpr std::size_t npos = Text::npos;
constexpr int kLeftoverRemovals = 11;
constexpr std::size_t kLeftoverReach = 50;

// Where the label of a button that a restart escaped ends: the first "&gt;" after a button's value="
// with only label characters in between (a label has no blank, quote or bracket: those became
// "&nbsp;", ended the label, or became placeholders). The original took the line's first "&gt; "
// instead, which may be the guide's own "> ", and found none behind a link without a target.
std::size_t findEscapedButtonEnd(TextView line)
{
    constexpr TextView kValue = u"value=\""sv;
    constexpr TextView kEnd = u"&gt;"sv;
    for (std::size_t value = findPart(line, kValue); value != npos; value = findPart(line, kValue, value + 1)) {
        // A button's value follows its page reference ('...html'" ') or its alert ('...;" ').
        const bool followsButtonMarkup
            = value >= 2 && line[value - 1] == u' ' && (line[value - 2] == u'"' || line[value - 2] == u'\'');
        if (!followsButtonMarkup)
            continue;
        for (std::size_t i = value + kValue.size(); i < line.size(); ++i) {
            if (line.substr(i, kEnd.size()) == kEnd)
                return i;
            const char16_t unit = line[i];
            if (unit == u' ' || unit == u'"' || unit == u'<' || unit == u'>')
                break;
        }
    }
    return npos;
}

// The tail cut: from an escaped button's end to the "}" of its link command becomes "\">",
// everywhere in the line. The original cut to the line's first "}", which a guide's own "}" before
// the button could be; a stretch that holds markup belongs to something else, and then only the
// value is closed.
bool applyTailCut(Text& line)
{
    const std::size_t end = findEscapedButtonEnd(line);
    if (end == npos)
        return false;
    const std::size_t close = findPart(line, u'}', end);
    const bool cutsMarkup = close == npos || findPart(line, u'<', end) < close;
    if (cutsMarkup) {
        line.replace(end, 4, u"\">"sv);
        return true;
    }
    const Text stretch = line.substr(end, close - end + 1);
    replaceAll(line, stretch, u"\">"sv);
    return true;
}

// R4. The original took the line's first "}" and removed what followed the first ">" of the 51
// characters ending there (or of the line's first 51). Three cases of a guide's own "}" are kept
// from it, since they cut into the guide's text and into the markup: a line without a button has
// no link command to remove; braces before the first button are the guide's own (taking one left
// the rest of every link command in the page); a stretch holding "<" runs into other markup (a web
// link, another button) and is not link text.
void removeLinkLeftovers(Text& line)
{
    for (int removal = 0; removal < kLeftoverRemovals; ++removal) {
        const std::size_t firstButton = findPart(line, u"<input class="sv);
        if (firstButton == npos)
            return;
        const std::size_t close = findPart(line, u'}', firstButton);
        if (close == npos)
            return;
        const std::size_t start = close >= kLeftoverReach ? close - kLeftoverReach : 0;
        const TextView window = TextView(line).substr(start, kLeftoverReach + 1);
        const std::size_t bracket = findPart(window, u'>');
        // The line stays as it is, so the remaining rounds would find the same brace.
        if (bracket == npos)
            return;
        const Text after(window.substr(bracket + 1));
        if (findPart(after, u'<') != Text::npos)
            return;
        replaceAll(line, after, u""sv);
    }
}

Text escapedLabel(TextView label)
{
    Text escaped = replaced(label, u"'"sv, u"&acute;"sv);
    replaceAll(escaped, u"\""sv, u"&quot;"sv);
    return escaped;
}

// "value=" gains an opening quote and "> " becomes "\">". Every ">" left then ends the label of a
// button made since the last restart. The blank after it closed the value; a link without a target
// ("}" follows), one cut off by the end of its line, or "LINK" run into the target leave none, and
// the original left such a value open to swallow the page up to the next double quote: such a ">"
// gets a closing quote too. One pass does all three: none of them makes or breaks a match of another.
void quoteButtonValues(Text& line)
{
    static constexpr char16_t kStops[] = { u'>', u'v' };
    static thread_local std::vector<SpanReplacement> found;
    found.clear();
    for (std::size_t at = scan::findAnyUnit(line.data(), line.size(), kStops, 2); at < line.size();
         at = scan::findAnyUnit(line.data(), line.size(), kStops, 2, at + 1)) {
        if (line[at] == u'v') {
            if (TextView(line).substr(at, 6) == u"value="sv)
                found.push_back({ at, 6, u"value=\""sv });
        } else if (at + 1 < line.size() && line[at + 1] == u' ') {
            found.push_back({ at, 2, u"\">"sv });
        } else {
            // What stands before the ">" once the replacements before it are made.
            const bool afterReplacement = !found.empty() && found.back().at + found.back().size == at;
            const char16_t before = afterReplacement ? found.back().by.back() : at > 0 ? line[at - 1] : u'\0';
            if (before != u'"')
                found.push_back({ at, 1, u"\">"sv });
        }
        if (!found.empty() && found.back().at == at)
            at += found.back().size - 1;
    }
    replaceSpans(line, found);
}

// The attributes of made buttons get their quotes. The patterns hold no double quote and the
// replacements only add double quotes, so no replacement makes a match; only overlapping matches
// ("type=buttonclick=window") make the order matter, and those take the rules one after another.
void quoteButtonAttributes(Text& line)
{
    struct Quoting {
        TextView from;
        TextView to;
    };
    static constexpr Quoting kQuotings[] = {
        { u"class=button2"sv, u"class=\"button2\""sv },
        { u"type=button"sv, u"type=\"button\""sv },
        { u"onclick=window"sv, u"onclick=\"window"sv },
        { u".html'"sv, u".html'\""sv },
    };
    static thread_local std::vector<SpanReplacement> found;
    found.clear();
    for (const Quoting& quoting : kQuotings) {
        for (std::size_t at = findPart(line, quoting.from); at != npos;
             at = findPart(line, quoting.from, at + quoting.from.size()))
            found.push_back({ at, quoting.from.size(), quoting.to });
    }
    std::sort(found.begin(), found.end(),
        [](const SpanReplacement& a, const SpanReplacement& b) { return a.at < b.at; });
    const bool overlapping = std::adjacent_find(found.begin(), found.end(), [](const SpanReplacement& a, const SpanReplacement& b) {
        return b.at < a.at + a.size;
    }) != found.end();
    if (!overlapping) {
        replaceSpans(line, found);
        return;
    }
    for (const Quoting& quoting : kQuotings)
        replaceAll(line, quoting.from, quoting.to);
}

} // namespace

void quoteButtonMarkup(Text& line)
{
    // Every pattern below holds "=" or "'".
    if (findAnyOf(line, u"='"sv) == npos)
        return;
    if (contains(line, u"value="sv))
        quoteButtonValues(line);
    quoteButtonAttributes(line);
}

bool alertLineNeedsCleanUp(TextView line)
{
    return !contains(line, u'}') && contains(line, u"javascript:alert('"sv) && contains(line, u"specialtagconvert"sv);
}

void cleanUpAlertLine(const TagTable& table, WarningList& warnings, Text& line)
{
    if (!alertLineNeedsCleanUp(line))
        return;
    removePlaceholders(table, line);
    if (!warnings.empty() && contains(warnings.last(), u"\u0080\u0080specialtagconvert"sv)) {
        const Text afterFirstButton(field(line, u'>', 2));
        replaceAll(line, u"\">" + afterFirstButton, u"\">");
        removePlaceholders(table, warnings.last());
    }
}

void repairButtons(Text& line)
{
    // An escaped button holds "&", a made one "<".
    if (findAnyOf(line, u"&<"sv) == npos)
        return;
    if (contains(line, u"&lt;input class="sv)) {
        replaceAll(line, u"&lt;input class="sv, u"<input class="sv);
        applyTailCut(line);
    }
    // The original cut eleven more times, and once more when a "}" was left. An index line of 26
    // links has 24 escaped buttons; the ones beyond the thirteenth kept an open value that swallowed
    // the rest of the line. Each cut closes one button, so this ends.
    while (applyTailCut(line)) { }
    removeLinkLeftovers(line);
}

void closeStrayQuote(bool strayQuoteMarkerOn, Text& line)
{
    if (findPart(line, marker::StrayQuoteMarker) == npos)
        return;
    if (strayQuoteMarkerOn)
        replaceAll(line, marker::StrayQuoteMarker + u"\">", u"\">\"");
    // The flag is the last button's, so the original left the marker of an earlier button in its
    // label, where it showed as "??specialtagconvertaa??".
    replaceAll(line, marker::StrayQuoteMarker, u""sv);
}

void escapeButtonLabels(Text& line)
{
    if (!contains(line, u"value=\""sv))
        return;
    Text copy = replaced(line, u"value=\""sv, Text(1, marker::LabelOpen));
    replaceAll(copy, u"\">"sv, Text(1, marker::LabelClose));
    const std::int64_t labels = countOf(copy, Text(1, marker::LabelOpen));
    std::vector<Text> escapedAlready;
    std::size_t rest = 0;
    for (std::int64_t i = 0; i < labels; ++i) {
        const std::size_t open = findPart(copy, marker::LabelOpen, rest);
        const std::size_t close = findPart(copy, marker::LabelClose, rest);
        // Without a pair the rest of the copy does not move, and no later round finds one either.
        if (open == npos || close == npos || close < open)
            break;
        const TextView label = TextView(copy).substr(open + 1, close - open - 1);
        rest = close + 1;
        // A button's label holds no blank (it became "&nbsp;") and no bracket. A stretch with one
        // runs from the guide's own "value=" to the "\">" of other markup, such as a web link, whose
        // quotes the original escaped into "&quot;". A label without quotes has nothing to escape.
        if (findAnyOf(label, u" <>"sv) != Text::npos || findAnyOf(label, u"'\""sv) == Text::npos)
            continue;
        // Every occurrence of a label is escaped at its first round; repeating it finds nothing.
        if (std::find(escapedAlready.begin(), escapedAlready.end(), label) != escapedAlready.end())
            continue;
        const Text escaped = escapedLabel(label);
        replaceAll(line, u"value=\"" + Text(label) + u"\">", u"value=\"" + escaped + u"\">");
        escapedAlready.emplace_back(label);
    }
}

void escapeAlertNames(Text& line)
{
    if (!contains(line, marker::AlertNameOpen) || !contains(line, marker::AlertNameClose))
        return;
    const std::int64_t names = countOf(line, Text(1, marker::AlertNameOpen));
    const Text copy = line;
    std::size_t rest = 0;
    for (std::int64_t i = 0; i < names; ++i) {
        const std::size_t open = findPart(copy, marker::AlertNameOpen, rest);
        const std::size_t close = findPart(copy, marker::AlertNameClose, rest);
        if (open == npos || close == npos || close < open)
            break;
        const Text stretch = copy.substr(open, close - open + 1);
        rest = close + 1;
        Text escaped = stretch;
        std::replace(escaped.begin(), escaped.end(), marker::AlertNameOpen, u'[');
        std::replace(escaped.begin(), escaped.end(), marker::AlertNameClose, u']');
        replaceAll(escaped, u"'"sv, u"&acute;"sv);
        replaceAll(escaped, u"\""sv, u"&quot;"sv);
        replaceAll(line, stretch, escaped);
    }
}

void markButtons(Text& line)
{
    static const Text marked = Text(page::ButtonMarker) + u"<input class=\"";
    replaceAll(line, u"<input class=\""sv, marked);
}

void repairStrayQuotes(Text& line)
{
    if (findPart(line, u'"') == npos)
        return;
    // What is left of a quoted target that R4 could not reach (it lies more than 50 characters
    // behind the button) follows the button's closing "\">" directly, or after the double quote R5
    // put back. The original removed a stretch as long as the position of the line's first "\"}",
    // starting at that quote, which took the rest of the line with it; here only the target goes, up
    // to its "\"}", and only when it holds no blank and no markup.
    for (std::size_t closed = findPart(line, u"\">\""sv); closed != npos; closed = findPart(line, u"\">\""sv, closed + 2)) {
        std::size_t start = closed + 2;
        if (start + 1 < line.size() && line[start + 1] == u'"')
            ++start;
        const std::size_t end = findPart(line, u"\"}"sv, start + 1);
        if (end == npos)
            continue;
        const TextView rest = TextView(line).substr(start, end + 2 - start);
        if (findAnyOf(rest, u" <>"sv) == TextView::npos)
            line.erase(start, end + 2 - start);
    }
    replaceAll(line, u"\"}"sv, u"\""sv);
}

void anchorLineNumber(Text& line, TextView pageReference, TextView lineNumber)
{
    // The number is guide text and lands in a script string: it is encoded (digits pass unchanged).
    replaceAll(line, pageReference, Text(pageReference) + u"#" + percentEncodeAddressPart(lineNumber));
}

void recordLineNumber(GuideState& guide)
{
    if (numericValue(guide.PendingLineNumber) <= 0)
        return;
    guide.LineRefsPresent = true;
    if (guide.ButtonRefList.size() <= static_cast<std::size_t>(capacity::ButtonRefList))
        guide.ButtonRefList.push_back(guide.linkState.pageReference + u"|" + guide.PendingLineNumber);
    else
        noteLimitReached(guide, LimitKind::ButtonRefList);
    guide.PendingLineNumber.clear();
}

} // namespace tessarine::convert
