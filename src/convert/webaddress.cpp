#include "webaddress.h"

#include "linemarkers.h"
#include "markupescape.h"

#include <algorithm>
#include <vector>

namespace tessarine::convert {

namespace {

constexpr std::size_t npos = Text::npos;
constexpr int kTrailingPunctuationRounds = 11;

struct Span {
    std::size_t begin;
    std::size_t end;
};

// The buttons of the line up to the end of their label: "<input class=" (or its escaped form, left by
// a restart until the repair) through the ">" or "&gt;" after value=". A guide's own "<input class="
// carries the guard character and is not taken for one.
std::vector<Span> buttonSpans(TextView line)
{
    constexpr TextView kStart = u"input class="sv;
    constexpr TextView kValue = u"value=\""sv;
    std::vector<Span> spans;
    for (std::size_t at = findPart(line, kStart); at != npos; at = findPart(line, kStart, at + 1)) {
        std::size_t begin = 0;
        if (at >= 1 && line[at - 1] == u'<')
            begin = at - 1;
        else if (at >= 4 && line.substr(at - 4, 4) == u"&lt;"sv)
            begin = at - 4;
        else
            continue;
        std::size_t end = line.size();
        const std::size_t value = findPart(line, kValue, at);
        if (value != npos) {
            const std::size_t bracket = findPart(line, u'>', value + kValue.size());
            const std::size_t entity = findPart(line, u"&gt;"sv, value + kValue.size());
            end = std::min(
                bracket == npos ? line.size() : bracket + 1, entity == npos ? line.size() : entity + 4);
        }
        spans.push_back({ begin, end });
    }
    return spans;
}

bool overlapsAny(const std::vector<Span>& spans, std::size_t begin, std::size_t end)
{
    return std::any_of(
        spans.begin(), spans.end(), [&](const Span& span) { return begin < span.end && span.begin < end; });
}

Text addressFrom(TextView line, std::size_t at, const std::vector<Span>& spans)
{
    // The original ran the address to the end of the line, so a link or an attribute command after it
    // ended up inside its href and its text.
    std::size_t end = line.size();
    for (const Span& span : spans) {
        if (span.begin > at)
            end = std::min(end, span.begin);
    }
    end = std::min(end, findPart(line, marker::Placeholder, at));

    Text address(trimBlanks(line.substr(at, end - at)));
    std::erase_if(
        address, [](char16_t unit) { return unit == u'!' || unit == u')' || unit == u',' || unit == u']'; });
    lowerInPlace(address);
    for (int round = 0; round < kTrailingPunctuationRounds; ++round) {
        for (const char16_t trailing : { u'.', u',', u'!' }) {
            if (!address.empty() && address.back() == trailing)
                address.pop_back();
        }
    }
    if (!startsWith(address, u"http://"sv)) {
        const std::size_t http = findPart(address, u"http://"sv);
        if (http != npos)
            address.erase(0, http);
    }
    if (!startsWith(address, u"ftp://"sv)) {
        const std::size_t ftp = findPart(address, u"ftp://"sv);
        if (ftp != npos)
            address.erase(0, ftp);
    }
    return address;
}

} // namespace

void linkWebAddress(Text& line)
{
    if (findPart(line, u"://"sv) == npos)
        return;
    std::size_t at = findIgnoringCase(line, u"ftp://"sv);
    if (at == npos)
        at = findIgnoringCase(line, u"http://"sv);
    if (at == npos)
        return;
    const std::vector<Span> spans = buttonSpans(line);
    if (overlapsAny(spans, at, at + 1))
        return;
    const Text address = addressFrom(line, at, spans);
    if (address.empty())
        return;

    const Text link = u"<a href=\"" + escapeWebAddressForHref(address) + u"\">" + address + u"</a>";
    Text linked;
    std::size_t copied = 0;
    bool replacedAny = false;
    for (std::size_t found = findPart(line, address); found != npos;
         found = findPart(line, address, found + address.size())) {
        if (overlapsAny(spans, found, found + address.size()))
            continue;
        linked.append(line, copied, found - copied);
        linked += link;
        copied = found + address.size();
        replacedAny = true;
    }
    if (!replacedAny)
        return;
    linked.append(line, copied, npos);
    line.swap(linked);
}

void moveBracketOutOfWebLinks(Text& line)
{
    if (findPart(line, u'&') == npos)
        return;
    replaceAll(line, u"&gt;</a>"sv, u"</a>&gt;"sv);
    constexpr TextView kClosing = u"&gt;\">"sv;
    constexpr TextView kHrefStart = u"<a href=\""sv;
    if (findPart(line, kClosing) == npos)
        return;
    // Only where the "&gt;" ends an href: the original also took the last ">" of a button label
    // such as "---->" away.
    Text moved;
    std::size_t copied = 0;
    for (std::size_t found = findPart(line, kClosing); found != npos;
         found = findPart(line, kClosing, found + kClosing.size())) {
        const std::size_t quote = found == 0 ? npos : line.rfind(u'"', found - 1);
        if (quote == npos || quote + 1 < kHrefStart.size()
            || TextView(line).substr(quote + 1 - kHrefStart.size(), kHrefStart.size()) != kHrefStart)
            continue;
        moved.append(line, copied, found - copied);
        moved += u"\">"sv;
        copied = found + kClosing.size();
    }
    if (moved.empty() && copied == 0)
        return;
    moved.append(line, copied, npos);
    line.swap(moved);
}

} // namespace tessarine::convert
