/*
 * Turns the bytes of an HTML page into the words, buttons and title that a browser would show.
 * readPage() splits the bytes into lines, finds the two data markers and hands the lines between
 * them to a BodyReader, which joins them and walks through the text one item at a time: comment,
 * tag, character reference or plain byte. What is visible is gathered per source line, and only
 * after the walk is it split into words and searched for raw guide markup. Text stays in
 * Windows-1252 bytes, so that it compares directly with what the guide reader yields.
 */
#include "pagereader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tessarine::reading {
namespace {

// Both markers are compared with whole lines, without their line ends, so a marker with anything
// else on its line is not found.
constexpr std::string_view kStartOfData = "<!-- Start actual data -->";
constexpr std::string_view kEndOfData = "<!-- End actual data -->";

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes only A to Z and keeps the length, so a position found in the lowered text is valid in
// the original too; readTitle() relies on that.
std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The Windows-1252 byte of a Unicode character, '?' when the code page has none.
char windows1252Byte(std::uint32_t code)
{
    // Entry i belongs to byte 0x80 + i, and 0 marks a byte without a character. So 0x20AC at index
    // 0 gives byte 0x80.
    static constexpr std::array<std::uint16_t, 32> kHighControls
        = { 0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178 };
    // In these two ranges the code page and Unicode agree, so the code is the byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (std::size_t index = 0; index < kHighControls.size(); ++index) {
        if (kHighControls[index] != 0 && kHighControls[index] == code)
            return static_cast<char>(0x80 + index);
    }
    return '?';
}

// The character a reference at text[at] ("&...;") stands for, and the length of the reference;
// length 0 when it is none the page may hold.
std::pair<char, std::size_t> decodeEntityAt(std::string_view text, std::size_t at)
{
    // Names are matched with their case; the values are Windows-1252 bytes.
    static constexpr std::array<std::pair<std::string_view, unsigned char>, 11> kNamed = { {
        { "lt", '<' },
        { "gt", '>' },
        { "amp", '&' },
        { "quot", '"' },
        { "apos", '\'' },
        { "nbsp", 0xA0 },
        { "acute", 0xB4 },
        { "copy", 0xA9 },
        { "reg", 0xAE },
        { "shy", 0xAD },
        { "euro", 0x80 },
    } };
    const std::size_t semicolon = text.find(';', at);
    // The distance limit keeps a lone "&" from pairing with a semicolon far off in the text.
    // "&bogus;" passes it with a distance of 6, matches no name below and so ends with length 0 as
    // well.
    if (semicolon == std::string_view::npos || semicolon - at > 10)
        return { '&', 0 };
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    const std::size_t length = semicolon - at + 1;
    if (name.size() >= 2 && name[0] == '#') {
        const bool isHex = name[1] == 'x' || name[1] == 'X';
        std::uint32_t code = 0;
        // "#65" leaves the digits "65" and "#x42" leaves "42", read as hexadecimal 66: the letters
        // A and B. "#x" leaves none and is refused.
        const std::string_view digits = name.substr(isHex ? 2 : 1);
        if (digits.empty())
            return { '&', 0 };
        for (const char c : digits) {
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (isHex && c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (isHex && c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return { '&', 0 };
            code = code * (isHex ? 16 : 10) + digit;
            // Checked after every digit, so code stays far below the 32-bit limit before it is
            // multiplied again.
            if (code > 0x10FFFF)
                return { '&', 0 };
        }
        // A page names 0x80..0x9F by their Windows-1252 meaning, as browsers read them.
        if (code >= 0x80 && code <= 0x9F)
            return { static_cast<char>(code), length };
        return { windows1252Byte(code), length };
    }
    for (const auto& [entity, byte] : kNamed) {
        if (entity == name)
            return { static_cast<char>(byte), length };
    }
    return { '&', 0 };
}

struct Tag {
    std::string name; // lower case
    bool isClosing = false;
    std::map<std::string, std::string> attributes; // the first of a repeated name counts
    std::size_t end = 0; // just after the tag
};

// Reads a tag at text[at] == '<' the way a browser tokenises it: a quoted value runs to its
// closing quote wherever that is.
Tag readTag(std::string_view text, std::size_t at)
{
    Tag tag;
    std::size_t index = at + 1;
    if (index < text.size() && text[index] == '/') {
        tag.isClosing = true;
        ++index;
    }
    const std::size_t nameStart = index;
    // A slash ends the name too, so "<br/>" is read as "br".
    while (index < text.size() && !isHtmlSpace(text[index]) && text[index] != '>' && text[index] != '/')
        ++index;
    tag.name = lowerAscii(text.substr(nameStart, index - nameStart));
    // Each pass reads one attribute with its value, if it has one. The loop ends just after ">"
    // or, for a tag that is never closed, at the end of the text.
    while (index < text.size()) {
        while (index < text.size() && (isHtmlSpace(text[index]) || text[index] == '/'))
            ++index;
        if (index >= text.size())
            break;
        if (text[index] == '>') {
            ++index;
            break;
        }
        const std::size_t attributeStart = index;
        // An "=" in first place counts as part of the name. Thus each pass takes at least one
        // character, and the outer loop cannot stand still.
        while (index < text.size() && !isHtmlSpace(text[index]) && text[index] != '/' && text[index] != '>'
               && (text[index] != '=' || index == attributeStart))
            ++index;
        const std::string attribute = lowerAscii(text.substr(attributeStart, index - attributeStart));
        // Blanks may stand before "=". When none follows, the attribute gets an empty value and
        // index is already at the next attribute.
        while (index < text.size() && isHtmlSpace(text[index]))
            ++index;
        std::string value;
        if (index < text.size() && text[index] == '=') {
            ++index;
            while (index < text.size() && isHtmlSpace(text[index]))
                ++index;
            if (index < text.size() && (text[index] == '"' || text[index] == '\'')) {
                // The closing quote must be of the kind that opened the value, and a ">" on the
                // way does not end the tag. Without a closing quote the value takes the rest of
                // the text.
                const std::size_t close = text.find(text[index], index + 1);
                const std::size_t valueEnd = close == std::string_view::npos ? text.size() : close;
                value = decodeEntities(text.substr(index + 1, valueEnd - index - 1));
                index = close == std::string_view::npos ? text.size() : close + 1;
            } else {
                const std::size_t valueStart = index;
                // A slash does not end an unquoted value, so href=a/b.html stays whole.
                while (index < text.size() && !isHtmlSpace(text[index]) && text[index] != '>')
                    ++index;
                value = decodeEntities(text.substr(valueStart, index - valueStart));
            }
        }
        // emplace() leaves an existing entry alone, which is what makes the first of a repeated
        // name count.
        tag.attributes.emplace(attribute, std::move(value));
    }
    tag.end = index;
    return tag;
}

// A missing attribute and an empty one look the same here; a caller that must tell them apart asks
// tag.attributes itself.
std::string attributeOf(const Tag& tag, const std::string& name)
{
    const auto found = tag.attributes.find(name);
    return found == tag.attributes.end() ? std::string() : found->second;
}

// "0005.html#12" gives page "0005.html" and anchor "12". Folders before the file name are dropped,
// and a URL without a file part, such as "#12" or an empty one, leads to the page itself.
void setTargetFromUrl(PageButton& button, std::string_view url, const std::string& ownFileName)
{
    const std::string lower = lowerAscii(url);
    if (lower.find("://") != std::string::npos || lower.starts_with("mailto:")) {
        button.isExternal = true;
        return;
    }
    const std::size_t hash = url.find('#');
    std::string_view file = url.substr(0, hash);
    if (hash != std::string_view::npos)
        button.anchor = std::string(url.substr(hash + 1));
    const std::size_t slash = file.find_last_of('/');
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    button.page = file.empty() ? ownFileName : std::string(file);
}

// Takes the first quoted string after "location" as the URL: "window.location.href='0005.html#12'"
// yields "0005.html#12". Only a script without such a string is checked for an alert.
void setTargetFromScript(PageButton& button, std::string_view script, const std::string& ownFileName)
{
    std::size_t location = script.find("location.href");
    if (location == std::string_view::npos)
        location = script.find("location");
    if (location != std::string_view::npos) {
        const std::size_t quote = script.find_first_of("'\"", location);
        if (quote != std::string_view::npos) {
            // Searches for the same kind of quote that opened the string; without one the URL runs
            // to the end of the script.
            const std::size_t close = script.find(script[quote], quote + 1);
            const std::size_t end = close == std::string_view::npos ? script.size() : close;
            setTargetFromUrl(button, script.substr(quote + 1, end - quote - 1), ownFileName);
            return;
        }
    }
    button.isAlert = script.find("alert(") != std::string_view::npos;
}

// Reads one body: read() appends to its members and to the page, so each object serves for a
// single call. It keeps references to the page and the file name, and both must outlive it.
class BodyReader {
public:
    BodyReader(PageText& page, const std::string& fileName)
        : m_page(page)
        , m_fileName(fileName)
    {
    }

    // Both lines are 1-based; firstLine is read, endLine is not.
    void read(int firstLine, int endLine)
    {
        // Joining the lines lets a tag, comment or quoted value run across line ends, while
        // m_lineStarts still leads each position back to its line.
        for (int line = firstLine; line < endLine; ++line) {
            m_lineStarts.push_back(m_text.size());
            m_text += m_page.lines[static_cast<std::size_t>(line - 1)];
            m_text += '\n';
        }
        m_firstLine = firstLine;
        m_visible.assign(m_lineStarts.size(), std::string());
        std::size_t at = 0;
        // step() returns a position beyond the one it was given, so the walk comes to an end.
        while (at < m_text.size())
            at = step(at);
        // Words are split only now, when a line's visible text is complete: in "Bo<b>ld</b>" the
        // tags vanish and one word remains.
        for (std::size_t index = 0; index < m_visible.size(); ++index) {
            const int line = m_firstLine + static_cast<int>(index);
            for (Word& word : splitWords(m_visible[index], line))
                m_page.words.push_back(std::move(word));
            int markup = 0;
            const std::string& visible = m_visible[index];
            for (std::size_t found = visible.find("@{"); found != std::string::npos;
                 found = visible.find("@{", found + 2))
                ++markup;
            if (markup > 0)
                m_page.markupShown[line] += markup;
            if (startsWithCommandWord(visible))
                m_page.commandWordsShown.insert(line);
        }
    }

private:
    std::size_t lineIndexAt(std::size_t at) const
    {
        // Finds the first line start beyond the position; the line before it holds the position.
        // With starts 0, 10 and 25, position 10 finds 25 at index 2 and gives index 1. The first
        // start is 0, so the subtraction cannot go below zero.
        const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
        return static_cast<std::size_t>(next - m_lineStarts.begin()) - 1;
    }

    // The text is credited to the line where its source begins, even when a tag runs over several
    // lines. While a button is open, the text also joins the label of the last button in the list.
    void appendVisible(std::size_t at, std::string_view text)
    {
        m_visible[lineIndexAt(at)] += text;
        if (m_openButton)
            m_page.buttons.back().label += text;
    }

    std::size_t step(std::size_t at)
    {
        const std::string_view text = m_text;
        const char c = text[at];
        if (c == '<' && text.substr(at, 4) == "<!--") {
            const std::size_t close = text.find("-->", at + 4);
            return close == std::string_view::npos ? text.size() : close + 3;
        }
        // A "<" before anything else is plain text, as in "5 < 6".
        if (c == '<' && at + 1 < text.size()
            && (isAsciiLetter(text[at + 1]) || text[at + 1] == '/' || text[at + 1] == '!'
                || text[at + 1] == '?')) {
            if (text[at + 1] == '!' || text[at + 1] == '?') {
                const std::size_t close = text.find('>', at);
                return close == std::string_view::npos ? text.size() : close + 1;
            }
            const Tag tag = readTag(text, at);
            return handleTag(tag, at);
        }
        if (c == '&') {
            const auto [decoded, length] = decodeEntityAt(text, at);
            if (length > 0) {
                // The decoded character goes straight to the visible text and is not read again,
                // so "&lt;b&gt;" shows as "<b>" and opens no tag.
                appendVisible(at, std::string_view(&decoded, 1));
                return at + length;
            }
        }
        appendVisible(at, text.substr(at, 1));
        return at + 1;
    }

    std::size_t handleTag(const Tag& tag, std::size_t at)
    {
        if (tag.isClosing) {
            // Either closing tag ends the label, whichever of the two opened it.
            if ((tag.name == "a" || tag.name == "button") && m_openButton)
                m_openButton = false;
            return tag.end;
        }
        if (tag.name == "script" || tag.name == "style") {
            // The content of these two elements is not shown. Only their own closing tag ends
            // them, in upper or lower case; other tags inside are skipped, and without a closing
            // tag the rest of the body is.
            const std::string closing = "</" + tag.name;
            std::size_t search = tag.end;
            while (search < m_text.size()) {
                const std::size_t found = m_text.find("</", search);
                if (found == std::string::npos)
                    return m_text.size();
                if (lowerAscii(std::string_view(m_text).substr(found, closing.size())) == closing) {
                    const std::size_t close = m_text.find('>', found);
                    return close == std::string::npos ? m_text.size() : close + 1;
                }
                search = found + 2;
            }
            return m_text.size();
        }
        const int line = m_firstLine + static_cast<int>(lineIndexAt(at));
        if (tag.name == "input") {
            const std::string type = lowerAscii(attributeOf(tag, "type"));
            if (type != "button" && type != "submit" && type != "reset")
                return tag.end;
            // An input has no closing tag. Were a button still open, the text after the input
            // would be added to the input's label, since that is then the last button.
            m_openButton = false;
            PageButton button;
            button.line = line;
            setTargetFromScript(button, attributeOf(tag, "onclick"), m_fileName);
            m_page.buttons.push_back(button);
            // The value is shown where the tag stands, its references already decoded by
            // readTag(). "&nbsp;Two&nbsp;words" gives two words in the text, while the label keeps
            // the no-break spaces.
            appendVisible(at, attributeOf(tag, "value"));
            m_page.buttons.back().label = attributeOf(tag, "value");
            return tag.end;
        }
        // An <a> without href, such as <a name="3">, is only an anchor and makes no button.
        if ((tag.name == "a" && tag.attributes.contains("href")) || tag.name == "button") {
            PageButton button;
            button.line = line;
            if (tag.name == "a")
                setTargetFromUrl(button, attributeOf(tag, "href"), m_fileName);
            else
                setTargetFromScript(button, attributeOf(tag, "onclick"), m_fileName);
            m_page.buttons.push_back(button);
            m_openButton = true;
            return tag.end;
        }
        // The blank keeps the words on both sides of a <br> apart; other tags add nothing.
        if (tag.name == "br")
            appendVisible(at, " ");
        return tag.end;
    }

    PageText& m_page;
    const std::string& m_fileName;
    std::string m_text; // the body lines, each ended by '\n'
    std::vector<std::size_t> m_lineStarts;
    std::vector<std::string> m_visible; // per body line
    int m_firstLine = 0;
    bool m_openButton = false; // inside <a href> or <button>: text read is the button's label
};

std::string readTitle(std::string_view bytes)
{
    // Only the first 4096 bytes are searched, so a title beyond them counts as missing, and one
    // that is not closed within them ends there.
    const std::string lower = lowerAscii(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096)));
    const std::size_t open = lower.find("<title>");
    if (open == std::string::npos)
        return {};
    const std::size_t close = lower.find("</title>", open);
    const std::size_t end = close == std::string::npos ? lower.size() : close;
    return decodeEntities(bytes.substr(open + 7, end - open - 7));
}

} // namespace

std::string decodeEntities(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '&') {
            // Decoded text is not scanned again: "&amp;lt;" becomes "&lt;", not "<".
            const auto [c, length] = decodeEntityAt(text, at);
            if (length > 0) {
                decoded += c;
                at += length;
                continue;
            }
        }
        decoded += text[at++];
    }
    return decoded;
}

PageText readPage(std::string_view bytes, const std::string& fileName)
{
    PageText page;
    page.lines = splitGuideLines(bytes);
    page.title = readTitle(bytes);
    // Without the start marker the page keeps its lines and title, but has no words or buttons and
    // firstBodyLine stays 0.
    const auto start = std::find(page.lines.begin(), page.lines.end(), kStartOfData);
    if (start == page.lines.end())
        return page;
    // When the end marker is missing, find() returns the end of the lines and the body runs
    // through the last line.
    const auto end = std::find(start + 1, page.lines.end(), kEndOfData);
    page.firstBodyLine = static_cast<int>(start - page.lines.begin()) + 2;
    const int endLine = static_cast<int>(end - page.lines.begin()) + 1;
    BodyReader(page, fileName).read(page.firstBodyLine, endLine);
    return page;
}

} // namespace tessarine::reading
