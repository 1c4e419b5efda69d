/*
 * Reduces a page line to the text a reader sees, in one pass over its bytes. readerText hands
 * lines with markup or references to LineReaderText, whose run() copies plain stretches and passes
 * each '<' or '&' to a handler that appends what shows and returns where to go on. References are
 * resolved by referenceAt both in running text and in button labels. Nothing carries over from one
 * line to the next. A separate table answers which bytes belong to words.
 */
#include "search_export/readertext.h"

#include "base/cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tessarine::searchexport {

namespace {

struct NamedReference {
    std::string_view name;
    char32_t character;
};

// The references pages hold most come first; then every name of a character Windows-1252 can hold.
constexpr std::array<NamedReference, 31> kCommonReferences = { {
    { "nbsp", U' ' }, // the blank a reader sees; see readerText
    { "lt", U'<' },       { "gt", U'>' },       { "amp", U'&' },      { "quot", U'"' },
    { "acute", 0xB4 },    { "apos", U'\'' },    { "OElig", 0x152 },   { "oelig", 0x153 },
    { "Scaron", 0x160 },  { "scaron", 0x161 },  { "Yuml", 0x178 },    { "fnof", 0x192 },
    { "circ", 0x2C6 },    { "tilde", 0x2DC },   { "ndash", 0x2013 },  { "mdash", 0x2014 },
    { "lsquo", 0x2018 },  { "rsquo", 0x2019 },  { "sbquo", 0x201A },  { "ldquo", 0x201C },
    { "rdquo", 0x201D },  { "bdquo", 0x201E },  { "dagger", 0x2020 }, { "Dagger", 0x2021 },
    { "bull", 0x2022 },   { "hellip", 0x2026 }, { "permil", 0x2030 }, { "lsaquo", 0x2039 },
    { "rsaquo", 0x203A }, { "euro", 0x20AC },
} };

// U+00A0 to U+00FF in order ("nbsp" is among the common ones, with its own meaning here).
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

constexpr std::size_t kLongestName = 6;
// "&#1114111;" has seven digits; more are read but the value saturates.
constexpr char32_t kBeyondUnicode = 0x110000;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// The page byte of a character a reference names, as the web view reads it: numbers 128 to 159 are
// the Windows-1252 characters of those bytes.
char byteOf(char32_t character)
{
    if (character == 0 || character >= kBeyondUnicode || (character >= 0xD800 && character <= 0xDFFF))
        return '?';
    if (character >= 0x80 && character <= 0x9F)
        return static_cast<char>(character);
    // Checked before the cast below, which keeps only 16 bits: 0x1F600 would otherwise be encoded
    // as 0xF600.
    if (character > 0xFFFF)
        return '?';
    return static_cast<char>(convert::encodeCp1252(static_cast<char16_t>(character)));
}

// Names are compared with their case, since "Eacute" and "eacute" are different letters. The
// common list is searched first, which is why "nbsp" yields a plain blank and not U+00A0.
std::optional<char32_t> namedCharacter(std::string_view name)
{
    for (const NamedReference& reference : kCommonReferences) {
        if (reference.name == name)
            return reference.character;
    }
    // The position gives the character: "eacute" is entry 73, and 0xA0 + 73 = 0xE9.
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i) {
        if (kLatin1Names[i] == name)
            return static_cast<char32_t>(0xA0 + i);
    }
    return std::nullopt;
}

// A reference at text[at] ('&'): its byte and length, or nothing when it is none the program knows.
struct Reference {
    char byte;
    std::size_t length;
};

// Reads a number, decimal or after an x hexadecimal, or else a name. Both need the closing ';', so
// "&copy 2" gives nothing and the caller keeps it as text.
std::optional<Reference> referenceAt(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t digitsStart = i;
        char32_t value = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            unsigned digit = 0;
            if (isAsciiDigit(c))
                digit = static_cast<unsigned>(c - '0');
            else if (hex && lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f')
                digit = static_cast<unsigned>(lowerAscii(c) - 'a' + 10);
            else
                break;
            // Once past the limit the value is held there, so a long run of digits cannot wrap
            // round to a valid character. The largest step, 0x10FFFF * 16 + 15, still fits 32
            // bits.
            value = value >= kBeyondUnicode ? kBeyondUnicode : value * (hex ? 16 : 10) + digit;
        }
        if (i == digitsStart || i >= text.size() || text[i] != ';')
            return std::nullopt;
        // For "&#233;" at 0 the ';' is at 5: byte 0xE9, length 6.
        return Reference { byteOf(value), i + 1 - at };
    }
    const std::size_t nameStart = i;
    // Stops after seven characters, one more than the longest known name has, so a long word after
    // an '&' costs little; it then fails on the missing ';' or in the lookup.
    while (i < text.size() && i - nameStart <= kLongestName
           && (isAsciiLetter(text[i]) || isAsciiDigit(text[i])))
        ++i;
    if (i == nameStart || i >= text.size() || text[i] != ';')
        return std::nullopt;
    const auto character = namedCharacter(text.substr(nameStart, i - nameStart));
    if (!character)
        return std::nullopt;
    return Reference { byteOf(*character), i + 1 - at };
}

// For attribute values, where a '<' is ordinary text and only references need decoding.
void appendDecoded(std::string_view text, std::string& out)
{
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (const auto reference = referenceAt(text, i)) {
                out.push_back(reference->byte);
                i += reference->length;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
}

std::size_t skipBlanks(std::string_view line, std::size_t i)
{
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

// The end of the raw text element (script, style) whose start tag ends before `from`: just past its
// end tag, or the end of the line.
std::size_t endOfRawText(std::string_view line, std::size_t from, std::string_view name)
{
    // End tags of other names inside the script or style are stepped over: the name does not match
    // and the search goes on behind the "</".
    for (std::size_t at = line.find("</", from); at != std::string_view::npos; at = line.find("</", at + 2)) {
        if (equalsIgnoringAsciiCase(line.substr(at + 2, name.size()), name)) {
            const std::size_t close = line.find('>', at);
            return close == std::string_view::npos ? line.size() : close + 1;
        }
    }
    return line.size();
}

// Holds the state of one pass over one line. The line's bytes and the output string have to
// outlive it, and run() is good for one call, because the remembered positions only move forward.
class LineReaderText {
public:
    LineReaderText(std::string_view line, std::string& out)
        : m_line(line)
        , m_out(out)
        , m_nextLess(positionOf('<', 0))
        , m_nextAmpersand(positionOf('&', 0))
    {
    }

    void run()
    {
        std::size_t i = 0;
        while (i < m_line.size()) {
            const std::size_t end = nextMarkupOrReference(i);
            m_out.append(m_line.substr(i, end - i));
            if (end == m_line.size())
                return;
            // Both handlers return a position beyond end, so the loop moves on with every turn.
            i = m_line[end] == '&' ? reference(end) : markup(end);
        }
    }

private:
    // The next '<' or '&' at or after `from`, or the line's end. Each is looked for with memchr and
    // remembered until it is passed: find_first_of would test every byte against both.
    std::size_t nextMarkupOrReference(std::size_t from)
    {
        // A handler may have jumped past the remembered position, for instance over a '<' inside a
        // quoted value; only then is a new search needed. A byte that does not occur again is
        // remembered as the line's end and not searched for twice.
        if (m_nextLess < from)
            m_nextLess = positionOf('<', from);
        if (m_nextAmpersand < from)
            m_nextAmpersand = positionOf('&', from);
        return std::min(m_nextLess, m_nextAmpersand);
    }

    std::size_t positionOf(char byte, std::size_t from) const
    {
        const void* found = std::memchr(m_line.data() + from, byte, m_line.size() - from);
        return found == nullptr ? m_line.size()
                                : static_cast<std::size_t>(static_cast<const char*>(found) - m_line.data());
    }

    std::size_t reference(std::size_t at)
    {
        if (const auto found = referenceAt(m_line, at)) {
            m_out.push_back(found->byte);
            return at + found->length;
        }
        // Only the '&' is taken here; the characters after it follow as plain text, so "&foo;"
        // comes out unchanged.
        m_out.push_back('&');
        return at + 1;
    }

    std::size_t markup(std::size_t at)
    {
        // Comments are tested before other '!' markup because they may hold a '>': "a > b" inside
        // one must not end it.
        if (m_line.substr(at, 4) == "<!--") {
            const std::size_t close = m_line.find("-->", at + 4);
            return close == std::string_view::npos ? m_line.size() : close + 3;
        }
        const char next = at + 1 < m_line.size() ? m_line[at + 1] : '\0';
        if (next == '!' || next == '?') {
            const std::size_t close = m_line.find('>', at);
            return close == std::string_view::npos ? m_line.size() : close + 1;
        }
        if (isAsciiLetter(next))
            return tag(at + 1, false);
        if (next == '/' && at + 2 < m_line.size() && isAsciiLetter(m_line[at + 2]))
            return tag(at + 2, true);
        m_out.push_back('<');
        return at + 1;
    }

    // A start or end tag whose name begins at `at`.
    std::size_t tag(std::size_t at, bool isEndTag)
    {
        // The name stops at '/' as well, so a br tag written with a closing slash is still known
        // as "br".
        std::size_t i = at;
        while (i < m_line.size() && !isBlank(m_line[i]) && m_line[i] != '/' && m_line[i] != '>')
            ++i;
        const std::string_view name = m_line.substr(at, i - at);
        const bool isInput = !isEndTag && equalsIgnoringAsciiCase(name, "input");
        bool labelTaken = false;

        // One attribute per turn. Walking through them, rather than looking for the next '>',
        // keeps a '>' in a quoted value from ending the tag. Only the closing '>' leads to the
        // code after the loop.
        while (true) {
            i = skipBlanks(m_line, i);
            if (i >= m_line.size())
                return m_line.size();
            if (m_line[i] == '>')
                break;
            if (m_line[i] == '/') {
                ++i;
                continue;
            }
            const std::size_t nameStart = i;
            while (i < m_line.size() && !isBlank(m_line[i]) && m_line[i] != '/' && m_line[i] != '>'
                   && (m_line[i] != '=' || i == nameStart))
                ++i;
            const std::string_view attribute = m_line.substr(nameStart, i - nameStart);
            i = skipBlanks(m_line, i);
            if (i >= m_line.size() || m_line[i] != '=')
                continue;
            i = skipBlanks(m_line, i + 1);
            if (i >= m_line.size())
                return m_line.size();
            std::string_view value;
            if (m_line[i] == '"' || m_line[i] == '\'') {
                // The value ends at the same kind of quote that opened it, so the other kind may
                // occur inside. Without it the rest of the line belongs to the tag and is dropped.
                const std::size_t close = m_line.find(m_line[i], i + 1);
                if (close == std::string_view::npos)
                    return m_line.size();
                value = m_line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < m_line.size() && !isBlank(m_line[i]) && m_line[i] != '>')
                    ++i;
                value = m_line.substr(valueStart, i - valueStart);
            }
            // The first value attribute counts, as in the web view.
            if (isInput && !labelTaken && equalsIgnoringAsciiCase(attribute, "value")) {
                // Appended as soon as it is read, so a tag cut off after its value attribute still
                // leaves its label. The value "Next&nbsp;page" gives "Next page".
                appendDecoded(value, m_out);
                labelTaken = true;
            }
        }
        const std::size_t afterTag = i + 1;
        // End tags stop here: treating a lone script end tag as a start would drop the text after
        // it.
        if (isEndTag)
            return afterTag;
        // The content of these elements is not shown and may hold '<' and '&' that are no markup,
        // so it is skipped as a block up to the end tag.
        if (equalsIgnoringAsciiCase(name, "script") || equalsIgnoringAsciiCase(name, "style"))
            return endOfRawText(m_line, afterTag, name);
        // A line break inside a line still parts the words on either side.
        if (equalsIgnoringAsciiCase(name, "br"))
            m_out.push_back(' ');
        return afterTag;
    }

    // Declared ahead of the positions because members are initialized in this order and positionOf
    // reads m_line.
    std::string_view m_line;
    std::string& m_out;
    // The next '<' and '&' found so far (the line's end when there is none).
    std::size_t m_nextLess;
    std::size_t m_nextAmpersand;
};

// Works on the decoded character, ASCII first. The switch lists the letters and number forms that
// lie outside U+00C0 to U+00FF.
bool isWordCharacter(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9') || unit == u'_';
    switch (unit) {
    case 0x0152: // Œ
    case 0x0153: // œ
    case 0x0160: // Š
    case 0x0161: // š
    case 0x0178: // Ÿ
    case 0x017D: // Ž
    case 0x017E: // ž
    case 0x0192: // ƒ
    case 0x00AA: // ª
    case 0x00B2: // ²
    case 0x00B3: // ³
    case 0x00B5: // µ
    case 0x00B9: // ¹
    case 0x00BA: // º
    case 0x00BC: // ¼
    case 0x00BD: // ½
    case 0x00BE: // ¾
        return true;
    default:
        // This range holds letters apart from the signs × (0xD7) and ÷ (0xF7).
        return unit >= 0xC0 && unit <= 0xFF && unit != 0xD7 && unit != 0xF7;
    }
}

// Indexed by page byte, not by character: entry 0x8A is true because that byte decodes to Š,
// U+0160.
const std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> table {};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = isWordCharacter(convert::decodeCp1252(static_cast<unsigned char>(byte)));
    return table;
}();

} // namespace

// The result points into line or into buffer, so it is valid only until the one it points into
// changes. line must not be a view of buffer, which is cleared before line is read.
std::string_view readerText(std::string_view line, std::string& buffer)
{
    if (std::memchr(line.data(), '<', line.size()) == nullptr
        && std::memchr(line.data(), '&', line.size()) == nullptr)
        return line;
    buffer.clear();
    LineReaderText(line, buffer).run();
    return buffer;
}

bool isWordByte(unsigned char byte)
{
    return kWordBytes[byte];
}

} // namespace tessarine::searchexport
