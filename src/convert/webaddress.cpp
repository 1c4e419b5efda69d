/*
 * Appends plain text to a page as HTML, with the web addresses in it made into links.
 * appendTextWithWebLinks() looks for "://", walks back to the start of the scheme, lets
 * addressEnd() find where the address stops, and sends both the text between links and the
 * addresses through appendEscapedText(). Both append functions add to what the HTML already holds.
 */
#include "convert/webaddress.h"

#include <algorithm>
#include <array>

namespace tessarine::convert {

namespace {

constexpr std::size_t npos = TextView::npos;

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// The quote has to end an address: appendEscapedText() leaves it as it is, and inside href="..."
// it would close the attribute. A soft hyphen would be written as "-" and change the address.
bool endsAddress(char16_t unit)
{
    return unit <= u' ' || unit == u'"' || unit == u'<' || unit == u'>' || unit == u'\u00AD';
}

constexpr std::array<TextView, 3> kSchemes { { u"http://"sv, u"https://"sv, u"ftp://"sv } };

// Length of the scheme that starts at `at`, or 0.
std::size_t schemeAt(TextView text, std::size_t at)
{
    if (at > 0 && isAsciiLetter(text[at - 1]))
        return 0;
    for (const TextView scheme : kSchemes) {
        if (equalsIgnoreCase(text.substr(at, scheme.size()), scheme))
            return scheme.size();
    }
    return 0;
}

// Where the address that starts at `at` (its scheme `schemeSize` long) ends; `at` when nothing
// follows its scheme.
std::size_t addressEnd(TextView text, std::size_t at, std::size_t schemeSize)
{
    std::size_t end = at + schemeSize;
    while (end < text.size() && !endsAddress(text[end]))
        ++end;
    for (;;) {
        if (end <= at + schemeSize)
            return at;
        const char16_t last = text[end - 1];
        const TextView address = text.substr(at, end - at);
        const auto unopened = [&](char16_t open, char16_t close) {
            return last == close
                && std::count(address.begin(), address.end(), open)
                < std::count(address.begin(), address.end(), close);
        };
        const bool unopenedBracket = unopened(u'(', u')') || unopened(u'[', u']') || unopened(u'{', u'}');
        if (TextView(u".,;:!?'"sv).find(last) == npos && !unopenedBracket)
            return end;
        --end;
    }
}

} // namespace

// "&lt;" in the text becomes "&amp;lt;" and so shows as typed, whereas the "&" of "a & b" or at
// the very end stays bare.
bool startsCharacterReference(TextView text, std::size_t ampersand)
{
    return ampersand + 1 < text.size() && (isAsciiLetter(text[ampersand + 1]) || text[ampersand + 1] == u'#');
}

void appendEscapedText(TextView text, Text& html)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        switch (unit) {
        case u'<':
            html += u"&lt;"sv;
            break;
        case u'>':
            html += u"&gt;"sv;
            break;
        case u'&':
            html += startsCharacterReference(text, i) ? u"&amp;"sv : u"&"sv;
            break;
        case u'\u00AD':
            html += u'-';
            break;
        default:
            html += unit;
        }
    }
}

void appendTextWithWebLinks(TextView text, Text& html)
{
    // Everything before this position is already in the HTML. A "://" that gives no link leaves it
    // alone, so that text is written later as plain text.
    std::size_t done = 0;
    for (std::size_t colon = findPart(text, u"://"sv); colon != npos;
         colon = findPart(text, u"://"sv, colon + 3)) {
        // The scheme ends at the colon; its letters lie before it.
        std::size_t at = colon;
        while (at > done && isAsciiLetter(text[at - 1]))
            --at;
        std::size_t schemeSize = 0;
        for (; at < colon && schemeSize == 0; ++at)
            schemeSize = schemeAt(text, at);
        if (schemeSize == 0)
            continue;
        // The loop steps once more after a match, so this goes back to the scheme's first letter.
        --at;
        const std::size_t end = addressEnd(text, at, schemeSize);
        if (end == at)
            continue;
        appendEscapedText(text.substr(done, at - done), html);
        Text address;
        appendEscapedText(text.substr(at, end - at), address);
        html += u"<a href=\""sv;
        html += address;
        html += u"\">"sv;
        html += address;
        html += u"</a>"sv;
        done = end;
        colon = end >= 3 ? end - 3 : 0;
    }
    appendEscapedText(text.substr(done), html);
}

} // namespace tessarine::convert
