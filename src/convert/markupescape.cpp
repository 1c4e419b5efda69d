/*
 * Escapes guide text for the three places it can land in a page: an alert inside an attribute, a
 * script string and an address. Each function makes a single pass into a new string, so characters
 * added by an escape are not escaped again.
 */
#include "convert/markupescape.h"

#include "base/cp1252.h"

namespace tessarine::convert {

namespace {

// Spelled out for ASCII, so accented letters count as reserved.
bool isUnreservedInAddress(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')
        || unit == u'-' || unit == u'.' || unit == u'_' || unit == u'~';
}

void appendPercentByte(Text& out, unsigned char byte)
{
    constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u'%';
    // High half first: 0xE4 gives "%E4".
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

} // namespace

Text escapeForAlertText(TextView text)
{
    Text out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        switch (unit) {
        case u'\'':
            out += u"\\'"sv;
            break;
        case u'"':
            out += u"&quot;"sv;
            break;
        case u'\\':
            out += u"\\\\"sv;
            break;
        case u'&':
            // An entity written in the guide stays visible text: "&lt;" becomes "&amp;lt;".
            out += u"&amp;"sv;
            break;
        case u'<':
            out += u"&lt;"sv;
            break;
        case u'>':
            out += u"&gt;"sv;
            break;
        case u'\u00AD':
            out += u'-';
            break;
        default:
            out += unit;
        }
    }
    return out;
}

Text escapeForScriptString(TextView text)
{
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\\' || unit == u'"') {
            out += u'\\';
            out += unit;
        } else if (unit == u'<' && i + 1 < text.size() && text[i + 1] == u'/'
                   && equalsIgnoreCase(text.substr(i + 2, 6), u"script"sv)) {
            // Writes both "<" and "/", hence the extra step of i. The word after them is copied by
            // later rounds in its own letter case: "</SCRIPT>" becomes "<\/SCRIPT>".
            out += u"<\\/"sv;
            ++i;
        } else {
            out += unit;
        }
    }
    return out;
}

Text percentEncodeAddressPart(TextView text)
{
    Text out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        // "a b" becomes "a%20b"; an encoded unit takes three characters, so the result can outgrow
        // the reserved size.
        if (isUnreservedInAddress(unit))
            out += unit;
        else
            appendPercentByte(out, encodeCp1252(unit));
    }
    return out;
}

} // namespace tessarine::convert
