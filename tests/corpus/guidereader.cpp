/*
 * Reads the bytes of a guide into nodes, each with the words, buttons and leftover markup that a
 * reader would see. readGuide goes through the lines once: a line that starts with a command word
 * steers it, and other lines inside a node go to NodeBodyReader, which runs the inline commands
 * and collects what stays visible. Macros apply to lines after their definition. Links are matched
 * to nodes after the last line, because they may point forward. Text stays in Windows-1252, one
 * byte per character, until utf8FromWindows1252 converts it.
 */
#include "guidereader.h"

#include <array>
#include <cstdint>

namespace tessarine::reading {
namespace {

// Control characters, the space and the no-break space 0xA0 all separate words. The cast matters
// where char is signed: there every byte from 0x80 up would be negative and count as blank.
bool isBlank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0xA0;
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Arguments of a command: blank-separated words, or quoted texts (without their quotes). A quote
// may follow a word directly, as in `"label"link`.
std::vector<std::string> splitArguments(std::string_view text)
{
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            // An unclosed quote takes the rest of the text; `at` then lands one past the size,
            // which ends the loop. Empty quotes still yield an argument, so the ones after it keep
            // their positions.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            arguments.emplace_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at]) && text[at] != '"')
            ++at;
        arguments.emplace_back(text.substr(start, at - start));
    }
    return arguments;
}

// 0 stands for no usable number, as for "12a" or an empty text. The limit of nine digits keeps the
// value at or below 999999999, within a 32-bit int.
int lineNumberArgument(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string commandWord(std::string_view line)
{
    std::size_t end = 1;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '"')
        ++end;
    return lowerWindows1252(line.substr(1, end - 1));
}

struct Macro {
    std::string name; // lower case
    std::string body;
};

// Reads the body lines of one node into that node.
class NodeBodyReader {
public:
    NodeBodyReader(const std::vector<Macro>& macros, GuideNode& node)
        : m_macros(macros)
        , m_node(node)
    {
    }

    void readLine(std::string_view line, int lineNumber)
    {
        m_line = lineNumber;
        std::string visible;
        appendVisible(line, visible, 0);
        for (Word& word : splitWords(visible, lineNumber))
            m_node.words.push_back(std::move(word));
        // Commands have been carried out by now, so an "@{" left in the text is one the reader
        // sees, for example from an escape such as "\@{b}" or an unclosed command.
        int markup = 0;
        for (std::size_t at = visible.find("@{"); at != std::string::npos; at = visible.find("@{", at + 2))
            ++markup;
        if (markup > 0)
            m_node.markupAsText[lineNumber] += markup;
        // Lines that start this way in the guide itself are held back by readGuide; this finds
        // those where it appears after processing, as with "\@node".
        if (startsWithCommandWord(visible))
            m_node.commandWordsAsText.insert(lineNumber);
    }

private:
    // Macros may call macros; a guide that makes them call each other must still end.
    static constexpr int kMaxMacroDepth = 8;

    void appendVisible(std::string_view text, std::string& visible, int depth)
    {
        std::size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            // A backslash escapes "@" and itself and is otherwise plain text. Two backslashes
            // before "@{b}" thus show one backslash, and the command still runs.
            if (c == '\\' && at + 1 < text.size() && (text[at + 1] == '@' || text[at + 1] == '\\')) {
                visible += text[at + 1];
                at += 2;
                continue;
            }
            if (c == '@' && at + 1 < text.size() && text[at + 1] == '{') {
                const std::size_t close = commandEnd(text, at + 2);
                if (close == std::string_view::npos) {
                    // An unclosed command: the rest of the line counts as written.
                    visible += text.substr(at);
                    return;
                }
                runCommand(text.substr(at + 2, close - at - 2), visible, depth);
                at = close + 1;
                continue;
            }
            visible += c;
            ++at;
        }
    }

    // The position of the "}" that closes a command whose text starts at `from`; a quoted label
    // may hold "}".
    static std::size_t commandEnd(std::string_view text, std::size_t from)
    {
        std::size_t at = from;
        while (at < text.size() && isBlank(text[at]))
            ++at;
        // Only a label at the front is skipped as a unit; a "}" inside a later quoted argument
        // does end the command. A label without its closing quote makes the whole command
        // unclosed.
        if (at < text.size() && text[at] == '"') {
            const std::size_t labelEnd = text.find('"', at + 1);
            if (labelEnd == std::string_view::npos)
                return std::string_view::npos;
            return text.find('}', labelEnd + 1);
        }
        return text.find('}', from);
    }

    void runCommand(std::string_view command, std::string& visible, int depth)
    {
        const std::string_view trimmed = trimBlanks(command);
        if (!trimmed.empty() && trimmed.front() == '"') {
            // commandEnd finds no end for a label without a closing quote, so labelEnd is a real
            // position here.
            const std::size_t labelEnd = trimmed.find('"', 1);
            GuideButton button;
            button.label = std::string(trimmed.substr(1, labelEnd - 1));
            button.line = m_line;
            const std::vector<std::string> arguments = splitArguments(trimmed.substr(labelEnd + 1));
            if (!arguments.empty())
                button.action = lowerWindows1252(arguments[0]);
            if ((button.action == "link" || button.action == "alink") && arguments.size() > 1) {
                button.target = arguments[1];
                if (arguments.size() > 2)
                    button.targetLine = lineNumberArgument(arguments[2]);
            }
            visible += button.label;
            m_node.buttons.push_back(std::move(button));
            return;
        }
        const std::vector<std::string> arguments = splitArguments(trimmed);
        if (arguments.empty())
            return;
        const std::string name = lowerWindows1252(arguments[0]);
        // Macros come before the built-in names, and the first definition of a name wins.
        for (const Macro& macro : m_macros) {
            if (macro.name != name)
                continue;
            // Node text is depth 0, so bodies run at depths 1 to 8; a macro call inside a body at
            // depth 8 writes nothing.
            if (depth < kMaxMacroDepth)
                appendVisible(expandMacro(macro.body, arguments), visible, depth + 1);
            return;
        }
        // Every other attribute command changes how text looks, not what it says; these three
        // also separate the words around them, and the last one writes the format's name (the
        // pages spell it "Amigaguide\xA9").
        if (name == "amigaguide")
            visible += "Amigaguide\xA9";
        else if (name == "tab")
            visible += '\t';
        else if (name == "line" || name == "par")
            visible += ' ';
    }

    static std::string expandMacro(std::string_view body, const std::vector<std::string>& arguments)
    {
        std::string expanded;
        for (std::size_t at = 0; at < body.size(); ++at) {
            // arguments[0] is the macro's own name, so $1 is arguments[1]. A missing argument
            // leaves nothing: "$1-$2" called with red alone gives "red-". One digit is read, so
            // "$12" is $1 followed by a 2.
            if (body[at] == '$' && at + 1 < body.size() && body[at + 1] >= '1' && body[at + 1] <= '9') {
                const auto index = static_cast<std::size_t>(body[at + 1] - '0');
                if (index < arguments.size())
                    expanded += arguments[index];
                ++at;
                continue;
            }
            expanded += body[at];
        }
        return expanded;
    }

    const std::vector<Macro>& m_macros;
    GuideNode& m_node;
    int m_line = 0;
};

// The caller has matched the word "macro", so the line has at least the six characters cut off
// here.
Macro readMacro(std::string_view line)
{
    // "@macro name body", the body usually in quotes.
    std::string_view rest = trimBlanks(line.substr(6));
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && !isBlank(rest[nameEnd]))
        ++nameEnd;
    Macro macro;
    macro.name = lowerWindows1252(rest.substr(0, nameEnd));
    std::string_view body = trimBlanks(rest.substr(nameEnd));
    if (body.size() >= 2 && body.front() == '"' && body.back() == '"')
        body = body.substr(1, body.size() - 2);
    macro.body = std::string(body);
    return macro;
}

GuideNode readNodeLine(std::string_view line, int lineNumber)
{
    GuideNode node;
    node.line = lineNumber;
    std::size_t wordEnd = 1;
    while (wordEnd < line.size() && !isBlank(line[wordEnd]) && line[wordEnd] != '"')
        ++wordEnd;
    const std::vector<std::string> arguments = splitArguments(line.substr(wordEnd));
    if (!arguments.empty())
        node.name = arguments[0];
    if (arguments.size() > 1)
        node.title = arguments[1];
    return node;
}

// Names are compared without regard to case. Nodes sharing a name are all recorded, as indexes
// into guide.nodes in guide order; a target that names no node here leaves the button as it was.
void resolveOwnLinks(GuideText& guide)
{
    std::map<std::string, std::vector<std::size_t>> nodesByName;
    for (std::size_t index = 0; index < guide.nodes.size(); ++index)
        nodesByName[lowerWindows1252(guide.nodes[index].name)].push_back(index);
    for (GuideNode& node : guide.nodes) {
        for (GuideButton& button : node.buttons) {
            if (button.target.empty())
                continue;
            const auto found = nodesByName.find(lowerWindows1252(button.target));
            if (found != nodesByName.end())
                button.targetNodes = found->second;
        }
    }
}

} // namespace

std::vector<std::string> splitGuideLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const char c = bytes[at++];
        // Empty lines are kept, since a line's place gives its number. CR followed by LF counts as
        // one end: "a\r\nb\0c" gives a, b and c.
        if (c == '\n' || c == '\r' || c == '\0') {
            if (c == '\r' && at < bytes.size() && bytes[at] == '\n')
                ++at;
            lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

GuideText readGuide(std::string_view bytes)
{
    GuideText guide;
    guide.lines = splitGuideLines(bytes);
    std::vector<Macro> macros;
    bool inNode = false;
    for (std::size_t index = 0; index < guide.lines.size(); ++index) {
        const std::string& line = guide.lines[index];
        const int lineNumber = static_cast<int>(index) + 1;
        if (startsWithCommandWord(line)) {
            const std::string word = commandWord(line);
            if (word == "node") {
                // A node line also ends a node whose "@endnode" is missing.
                guide.nodes.push_back(readNodeLine(line, lineNumber));
                inNode = true;
            } else if (word == "endnode") {
                inNode = false;
            } else if (word == "macro" && !inNode) {
                // A macro line inside a node defines nothing, and like other command lines it does
                // not count as node text.
                macros.push_back(readMacro(line));
            }
            continue;
        }
        // A fresh reader for each line: push_back on guide.nodes can move the nodes, and a reader
        // kept from before would hold a dangling reference.
        if (inNode)
            NodeBodyReader(macros, guide.nodes.back()).readLine(line, lineNumber);
    }
    resolveOwnLinks(guide);
    return guide;
}

// "@{" is not matched, so a line that opens with an inline command is still read as text.
bool startsWithCommandWord(std::string_view text)
{
    if (text.size() < 2 || text[0] != '@')
        return false;
    const char c = text[1];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '(';
}

std::vector<Word> splitWords(std::string_view text, int line)
{
    std::vector<Word> words;
    std::string word;
    for (const char c : text) {
        if (isBlank(c)) {
            if (!word.empty())
                words.push_back({ std::move(word), line });
            word.clear();
            continue;
        }
        // The soft hyphen 0xAD is stored as a plain one, so words spelled with either compare
        // equal.
        word += static_cast<unsigned char>(c) == 0xAD ? '-' : c;
    }
    if (!word.empty())
        words.push_back({ std::move(word), line });
    return words;
}

// Capitals and small letters lie 0x20 apart in the ASCII and accented ranges, and 0x10 apart for
// 0x8A, 0x8C and 0x8E. 0xD7 is left out because it is the multiplication sign, and 0x9F pairs with
// 0xFF.
std::string lowerWindows1252(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            c = static_cast<char>(byte + 0x20);
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
            c = static_cast<char>(byte + 0x10);
        else if (byte == 0x9F)
            c = static_cast<char>(0xFF);
    }
    return lower;
}

std::string utf8FromWindows1252(std::string_view bytes)
{
    // 0x80..0x9F differ from Latin-1; 0 marks the five bytes that Windows-1252 leaves undefined
    // (shown as U+FFFD).
    static constexpr std::array<std::uint16_t, 32> kHighControls
        = { 0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178 };
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        std::uint32_t code = byte;
        if (byte >= 0x80 && byte <= 0x9F)
            code = kHighControls[byte - 0x80] == 0 ? 0xFFFD : kHighControls[byte - 0x80];
        // No code here exceeds 0xFFFF, so three bytes are enough. 0xE9 becomes C3 A9; 0x80 maps to
        // 0x20AC and becomes E2 82 AC.
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

} // namespace tessarine::reading
