/*
 * Turns one line of guide text into one line of HTML. A command at the start of the line is looked
 * for first and can end the node, drop the line or become a title script; other lines go through a
 * LineConverter made for that line alone. The converter collects plain text and writes it out
 * before each command takes effect, so the output keeps the order of the guide, and it feeds macro
 * bodies back through itself. Open styles live in the caller's PageStyle and pass to the next
 * line, while warnings and line references collect in the notes.
 */
#include "convert/bodyline.h"

#include "convert/buttonmarkup.h"
#include "convert/inlinecommand.h"
#include "convert/linekinds.h"
#include "convert/macros.h"
#include "convert/markupescape.h"
#include "convert/pagewriter.h"
#include "convert/tables.h"
#include "convert/tagtable.h"
#include "convert/webaddress.h"

#include <algorithm>
#include <array>

namespace tessarine::convert {

namespace {

// Macros calling macros: deeper than this is a loop, and more than this many characters expanded
// in one line is a guide built to blow up.
constexpr int kDeepestMacroCall = 8;
// The depth limit alone is not enough: macros that each call the next one ten times could reach
// 10^8 calls within eight levels.
constexpr std::size_t kMostExpandedUnits = std::size_t { 64 } << 10;

// Commands that stand at the start of a line and show nothing on the page.
constexpr std::array<TextView, 26> kDroppedLineCommands { {
    u"index"sv,    u"rem"sv,        u"remark"sv,   u"next"sv,      u"prev"sv,         u"toc"sv,
    u"help"sv,     u"font"sv,       u"wordwrap"sv, u"smartwrap"sv, u"proportional"sv, u"tab"sv,
    u"keywords"sv, u"onopen"sv,     u"onclose"sv,  u"macro"sv,     u"database"sv,     u"master"sv,
    u"author"sv,   u"(c)"sv,        u"$ver:"sv,    u"width"sv,     u"height"sv,       u"embed"sv,
    u"dnode"sv,    u"background"sv,
} };

// The button commands that ask for more than a page: none of them is ever carried out.
constexpr std::array<TextView, 6> kInertButtonCommands { {
    u"system"sv,
    u"rx"sv,
    u"rxs"sv,
    u"beep"sv,
    u"quit"sv,
    u"close"sv,
} };

enum class LineCommand { None, EndNode, Node, Title, Dropped };

bool isCommandBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

LineCommand lineCommandOf(TextView line)
{
    // "@{" starts an inline command, which may stand anywhere in a line, so it is left to the
    // LineConverter.
    if (line.size() < 2 || line[0] != u'@' || line[1] == u'{')
        return LineCommand::None;
    if (isEndNodeLine(line))
        return LineCommand::EndNode;
    if (isNodeLine(line))
        return LineCommand::Node;
    // The blank belongs to the match, and titleScript relies on that when it cuts off seven units.
    if (startsWithMapped(line, u"@title "sv, [](char16_t unit) { return toLower(unit); }))
        return LineCommand::Title;
    // The word runs to the first blank or the end of the line and must match in full: "@INDEX
    // Main" gives "index" and is dropped, while "@indexes" matches nothing and stays as text.
    std::size_t end = 1;
    while (end < line.size() && !isCommandBlank(line[end]))
        ++end;
    const Text word = toLower(line.substr(1, end - 1));
    if (std::find(kDroppedLineCommands.begin(), kDroppedLineCommands.end(), word)
        != kDroppedLineCommands.end())
        return LineCommand::Dropped;
    return LineCommand::None;
}

// Needs a line that starts with "@title " in any letter case. For the guide file "Manual.guide",
// the line '@title "Disk Tools"' sets the document title to "Manual.guide - Disk Tools". The
// quotes are removed, and both parts are escaped because they land inside a script string.
Text titleScript(TextView line, TextView guideFileName)
{
    Text title = removeAll(trimBlanks(line.substr(7)), u"\""sv);
    std::replace(title.begin(), title.end(), u'\u00AD', u'-');
    return u"<script language=\"javascript\">document.title = \"" + escapeForScriptString(guideFileName)
        + u" - " + escapeForScriptString(title) + u"\";</script>";
}

// TAB is the one control character allowed. bytesNeedConversion applies the same rule to bytes,
// and the two must agree, or a line that should be emptied would be written as read.
bool holdsBadCharacter(TextView line)
{
    return std::any_of(line.begin(), line.end(), [](char16_t unit) { return unit < 32 && unit != u'\t'; });
}

bool isInteger(TextView text)
{
    // Holds the index of the first digit, 1 after a sign and 0 otherwise. If that is also the
    // length, there are no digits, which refuses both an empty text and a lone "+".
    std::size_t digits = !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (digits == text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                       [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

// A node name as the NodeTable holds it: lower-cased, apostrophes as acute accents.
Text nodeName(TextView name)
{
    Text lower;
    lower.reserve(name.size());
    for (const char16_t unit : trimBlanks(name))
        lower += unit == u'\'' ? u'\u00B4' : toLower(unit);
    return lower;
}

// The page of the node a link names: the node of that name with its blanks, else of its key.
bool lookUpNode(const NodeTable& table, TextView target, Text& pageName)
{
    // "Main Menu" is tried as "main menu" first and then as "mainmenu". The order matters when a
    // guide has both a name with blanks and a key without them.
    const Text name = nodeName(target);
    if (contains(name, u' ') && table.lookupName(name, pageName))
        return true;
    return table.lookup(removeAll(name, u" "sv), pageName);
}

// The label a reader sees: escapes resolved, attribute commands inside it left out.
Text visibleLabel(TextView label)
{
    Text visible;
    visible.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == u'\\' && i + 1 < label.size() && (label[i + 1] == u'@' || label[i + 1] == u'\\')) {
            // Steps onto the escaped character, and the loop's own step then passes it, so an
            // escaped "@" is never taken for the start of a command.
            visible += label[++i];
        } else if (label[i] == u'@' && i + 1 < label.size() && label[i + 1] == u'{') {
            const std::size_t close = findPart(label, u'}', i + 2);
            // Without a closing brace the rest of the label stays as text. With one, the command
            // disappears: "@{b}Disk@{ub}" gives "Disk".
            if (close == TextView::npos) {
                visible += label.substr(i);
                break;
            }
            i = close;
        } else {
            visible += label[i];
        }
    }
    return visible;
}

Text joinedWords(const std::vector<CommandWord>& words, std::size_t from = 0)
{
    Text joined;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (!joined.empty())
            joined += u' ';
        joined += words[i].text;
    }
    return joined;
}

// The macro's body with "$1" to "$9" given the call's arguments (missing ones are empty).
Text expandMacro(TextView body, const std::vector<CommandWord>& arguments)
{
    Text expansion;
    expansion.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Only one digit is read, so "$12" is the first argument followed by "2". "$0" and a "$"
        // at the end stay as they are. Inserted arguments are not searched for "$" again.
        if (body[i] == u'$' && i + 1 < body.size() && body[i + 1] >= u'1' && body[i + 1] <= u'9') {
            const std::size_t argument = static_cast<std::size_t>(body[i + 1] - u'1');
            if (argument < arguments.size())
                expansion += arguments[argument].text;
            ++i;
        } else {
            expansion += body[i];
        }
    }
    return expansion;
}

// Finished HTML is in m_html, while m_text holds raw text that still has to be escaped. Whatever
// writes to m_html must therefore call flushText first, or the waiting text would appear after it.
class LineConverter {
public:
    LineConverter(const BodyLineContext& context, PageStyle& style, BodyLineNotes& notes, TextView guideLine)
        : m_context(context)
        , m_style(style)
        , m_notes(notes)
        , m_guideLine(guideLine)
    {
        m_html.reserve(guideLine.size() + 16);
    }

    // Runs with depth 0 for the guide line and one more for each macro body inside another. All
    // levels share the same output, waiting text and breaks.
    void convert(TextView text, int depth)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            const char16_t unit = text[i];
            if (unit == u'\\' && i + 1 < text.size() && (text[i + 1] == u'@' || text[i + 1] == u'\\')) {
                // Going straight to the text and past both characters makes "\@{b}" appear as
                // "@{b}" instead of switching a style.
                m_text += text[i + 1];
                i += 2;
                continue;
            }
            if (unit == u'@' && i + 1 < text.size()) {
                if (text[i + 1] == u'{') {
                    // If no command can be read here, control falls through to the end of the
                    // loop, which keeps the "@" as text and goes on with the "{".
                    if (std::optional<InlineCommand> command = readInlineCommand(text, i)) {
                        takeCommand(*command, depth);
                        i = command->end;
                        continue;
                    }
                } else if (equalsIgnoreCase(text.substr(i + 1, 3), u"gt;"sv)) {
                    // Stored unescaped, because the text is escaped when it is flushed; an entity
                    // written here would be escaped twice.
                    m_text += u'>';
                    i += 4;
                    continue;
                } else if (equalsIgnoreCase(text.substr(i + 1, 3), u"lt;"sv)) {
                    m_text += u'<';
                    i += 4;
                    continue;
                }
            }
            m_text += unit;
            ++i;
        }
    }

    // The page line. Breaks asked for at the end of the line would only add empty lines.
    Text finish()
    {
        // No text at all counts as blanks too, so a line break command at the very end adds
        // nothing, while one followed by a word is written before that word. The HTML is moved
        // out, so a converter can finish only once.
        const bool onlyBlanksLeft = std::all_of(m_text.begin(), m_text.end(), isCommandBlank);
        if (onlyBlanksLeft)
            m_pendingBreaks = 0;
        flushText();
        return std::move(m_html);
    }

private:
    void flushText()
    {
        // With no text waiting, the pending breaks stay pending, so they add up over several
        // commands until something follows them.
        if (m_text.empty())
            return;
        writeBreaks();
        m_style.reopenSpans(m_html);
        appendTextWithWebLinks(m_text, m_html);
        m_text.clear();
    }

    void writeBreaks()
    {
        for (; m_pendingBreaks > 0; --m_pendingBreaks)
            m_html += u"<br>"sv;
    }

    void warn(Text warning) { m_notes.warnings.push_back(std::move(warning)); }
    Text inFile() const { return u"' in file: " + Text(m_context.pageFileName); }

    void takeCommand(const InlineCommand& command, int depth)
    {
        if (command.isButton) {
            flushText();
            // flushText returns early when no text waits, so breaks and spans are handled here for
            // the button as well. If it did write text, the break count is already 0 and none is
            // written twice.
            writeBreaks();
            m_style.reopenSpans(m_html);
            m_html += button(command);
            return;
        }
        takeAttribute(command, depth);
    }

    void takeAttribute(const InlineCommand& command, int depth)
    {
        // Text the command writes is escaped with the text after it.
        flushText();
        // Breaks are only counted here, one for a line and two for a paragraph, so that finish can
        // still discard them. A name that is no attribute is tried as a macro.
        switch (applyAttributeCommand(command, m_style, m_html, m_text)) {
        case AttributeOutcome::Applied:
            return;
        case AttributeOutcome::LineBreak:
            m_pendingBreaks += 1;
            return;
        case AttributeOutcome::ParagraphBreak:
            m_pendingBreaks += 2;
            return;
        case AttributeOutcome::Unknown:
            takeMacroCall(command, depth);
            return;
        }
    }

    // This guide's own macros come first and are expanded. A name known only from the tag table is
    // removed silently, and any other name is removed with a warning.
    void takeMacroCall(const InlineCommand& command, int depth)
    {
        if (const Text* body = m_context.macros.find(command.name)) {
            // Past either limit the call writes nothing. The warning is given once a line, since a
            // looping macro can arrive here many times.
            if (depth >= kDeepestMacroCall || m_expandedUnits > kMostExpandedUnits) {
                if (!m_macroLimitWarned)
                    warn(u"Macro calls itself too deeply: '@{" + command.body + u"}" + inFile());
                m_macroLimitWarned = true;
                return;
            }
            // Has to stay alive until convert returns, because convert reads it through a view.
            const Text expansion = expandMacro(*body, command.arguments);
            m_expandedUnits += expansion.size();
            convert(expansion, depth + 1);
            // Ends the macro's text here, so a web address is not put together from the macro's
            // last word and the guide text after the call.
            flushText();
            return;
        }
        if (m_context.tagTable.holdsMacro(command.name))
            return;
        warn(u"Unknown command: '@{" + command.body + u"}" + inFile());
    }

    // Only link and alink can lead to a page; the other names end in an alert button. Whether the
    // name is known decides only about the warning, and an empty name gets none.
    Text button(const InlineCommand& command)
    {
        const Text label = visibleLabel(command.label);
        const Text labelHtml = buttonLabelHtml(label);
        if (command.name == u"link"sv || command.name == u"alink"sv)
            return linkButton(command, label, labelHtml);
        const bool known = std::find(kInertButtonCommands.begin(), kInertButtonCommands.end(), command.name)
            != kInertButtonCommands.end();
        if (!known && !command.name.empty())
            warn(u"Unknown command: '@{" + command.body + u"}" + inFile());
        return alertButton(inertCommandAlert(command.name, joinedWords(command.arguments)), labelHtml);
    }

    // Tries the readings of the target in a fixed order: an empty target, a page with a line
    // number, an unquoted name with blanks, a path, and last a plain node name. A target that
    // leads nowhere still gives a button, which shows an alert.
    Text linkButton(const InlineCommand& command, TextView label, TextView labelHtml)
    {
        const std::vector<CommandWord>& words = command.arguments;
        if (words.empty() || trimBlanks(words.front().text).empty()) {
            warn(u"No node link found: '" + Text(m_guideLine) + inFile());
            return alertButton(emptyTargetAlert(), labelHtml);
        }
        Text target(trimBlanks(words.front().text));
        std::int64_t lineNumber = 0;
        Text pageName;
        if (words.size() >= 2 && isInteger(words[1].text)) {
            lineNumber = numericValue(words[1].text);
        } else if (words.size() >= 2 && !words.front().quoted) {
            // A node name with blanks that the guide did not quote.
            const Text whole(trimBlanks(joinedWords(words)));
            // For "link Main Menu" the whole "Main Menu" is looked up. If it is found, pageName is
            // filled and the lookup below is skipped; otherwise only "Main" remains the target.
            if (lookUpNode(m_context.nodeTable, whole, pageName))
                target = whole;
        }
        // Tested before the lookup below, so a path with a backslash is answered as an external
        // file and not warned about as a missing node.
        if (contains(target, u'\\'))
            return alertButton(externalFileAlert(label, toLower(target)), labelHtml);
        if (pageName.empty() && !lookUpNode(m_context.nodeTable, target, pageName)) {
            const Text name = toLower(target);
            // Web and FTP addresses also get the alert for a node that was not found, but no
            // warning.
            if (!containsIgnoreCase(name, u"ftp:"sv) && !containsIgnoreCase(name, u"http:"sv))
                warn(u"Could not resolve node link: '" + name + inFile());
            return alertButton(nodeNotFoundAlert(name), labelHtml);
        }
        // A node key holding "|" makes its page field guide text, which lands in a script string.
        Text reference = percentEncodeAddressPart(pageName);
        if (lineNumber > 0) {
            reference += u'#';
            reference += decimal(lineNumber);
            m_notes.lineReferences.push_back(pageName + u"|" + decimal(lineNumber));
        }
        return pageButton(reference, labelHtml);
    }

    const BodyLineContext& m_context;
    PageStyle& m_style;
    BodyLineNotes& m_notes;
    // A view of the caller's line, so that line must not change before finish has returned.
    TextView m_guideLine;
    Text m_html;
    // Guide text not yet written, escaped and linked as a whole so addresses are found whole.
    Text m_text;
    // Breaks asked for but not yet written; they wait for text or a button to follow.
    int m_pendingBreaks = 0;
    // Only grows, so it is the sum over all macro calls of the line, not the size of the current
    // one.
    std::size_t m_expandedUnits = 0;
    bool m_macroLimitWarned = false;
};

} // namespace

// The line is changed only when the outcome is Write. For the other outcomes the function returns
// before any conversion, so style and notes stay untouched as well.
BodyLineOutcome convertBodyLine(const BodyLineContext& context, PageStyle& style, Text& line,
                                BodyLineNotes& notes)
{
    const LineCommand command = lineCommandOf(line);
    switch (command) {
    case LineCommand::EndNode:
        return BodyLineOutcome::EndOfNode;
    case LineCommand::Node:
        return BodyLineOutcome::NextNode;
    case LineCommand::Dropped:
        return BodyLineOutcome::Drop;
    case LineCommand::Title:
    case LineCommand::None:
        break;
    }

    Text html;
    // Tested before the conversion, while the line still holds the guide's text. Lines dropped or
    // ending the node have already returned, so they are not reported for bad characters.
    const bool removedLater = context.removeBadCharacters && holdsBadCharacter(line);
    // The style is copied only when it may have to be put back; other lines get an unused default.
    const PageStyle styleBefore = removedLater ? style : PageStyle();
    if (command == LineCommand::Title) {
        html = titleScript(line, context.guideFileName);
    } else {
        LineConverter converter(context, style, notes, line);
        converter.convert(line, 0);
        html = converter.finish();
    }
    if (removedLater) {
        // The line's tags never reach the page, so neither do the styles they switch.
        style = styleBefore;
        // Added after the warnings the conversion itself noted, and it quotes the converted HTML,
        // not the guide line.
        notes.warnings.push_back(u"Bad Character found: " + html);
        // An empty line with Write, not Drop, keeps the line's place on the page.
        line.clear();
        return BodyLineOutcome::Write;
    }
    line = std::move(html);
    return BodyLineOutcome::Write;
}

// Errs on the side of converting: "Disk tools" gives false, but "Note: disk" gives true for its
// colon alone. Any new character that convertBodyLine treats specially must be added to the table,
// or lines holding only that one would skip the conversion.
bool bytesNeedConversion(std::string_view bytes, bool removeBadCharacters)
{
    static constexpr auto kMatters = [] {
        std::array<bool, 256> matters {};
        // "@" and the backslash start commands and escapes, the colon belongs to web addresses,
        // and the other three need escaping in HTML.
        for (const char byte : { '&', ':', '<', '>', '@', '\\' })
            matters[static_cast<unsigned char>(byte)] = true;
        matters[0xAD] = true;
        return matters;
    }();
    for (const char byte : bytes) {
        // char may be signed, and a byte such as 0xAD would then be a negative index and also pass
        // the test for control characters.
        const auto unit = static_cast<unsigned char>(byte);
        if (kMatters[unit] || (removeBadCharacters && unit < 0x20 && unit != '\t'))
            return true;
    }
    return false;
}

} // namespace tessarine::convert
