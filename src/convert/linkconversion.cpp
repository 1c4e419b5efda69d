#include "linkconversion.h"

#include "conversionrun.h"
#include "linemarkers.h"
#include "markupescape.h"
#include "programinfo.h"
#include "scan.h"
#include "tagconversion.h"
#include "warnings.h"

namespace tessarine::convert {

namespace {

constexpr std::size_t npos = Text::npos;

// Case-insensitive replacements asked first whether the line holds the pattern at all, which most
// lines do not; whether the matches already read as the replacement is asked only then.
class FoldedLine {
public:
    explicit FoldedLine(Text& line)
        : m_line(line)
    {
    }

    void replaceIgnoringCase(TextView lowerFrom, TextView to)
    {
        if (!holdsIgnoringCase(m_line, lowerFrom) || everyMatchReads(lowerFrom, to))
            return;
        replaceAllIgnoreCase(m_line, lowerFrom, to);
    }

    void replace(TextView from, TextView to) { replaceAll(m_line, from, to); }

private:
    // Upper-casing "\" link" finds its matches already upper-cased on every restart of a line of
    // links; such a replacement changes nothing and is skipped.
    [[nodiscard]] bool everyMatchReads(TextView lowerFrom, TextView to) const
    {
        if (lowerFrom.size() != to.size())
            return false;
        for (std::size_t at = findIgnoringCase(m_line, lowerFrom); at != npos;
             at = findIgnoringCase(m_line, lowerFrom, at + lowerFrom.size())) {
            if (TextView(m_line).substr(at, to.size()) != to)
                return false;
        }
        return true;
    }

    Text& m_line;
};

// Whether an "@" of the line is followed by a character that lower-cases to "n", or to "e", as in
// every match of "@node" or "@endnode".
struct NodeCommandLetters {
    bool n = false;
    bool e = false;
};

NodeCommandLetters nodeCommandLetters(TextView line)
{
    NodeCommandLetters letters;
    for (std::size_t at = findPart(line, u'@'); at != npos && at + 1 < line.size(); at = findPart(line, u'@', at + 1)) {
        const char16_t next = toLower(line[at + 1]);
        letters.n = letters.n || next == u'n';
        letters.e = letters.e || next == u'e';
        if (letters.n && letters.e)
            break;
    }
    return letters;
}

// False when the line holds no double quote, no tab and no "link" in any letter case, which every
// link rule of normaliseLinkCommands needs.
bool mayHoldLinkCommand(TextView line)
{
    static constexpr char16_t kFirstUnits[] = { u'"', u'\t', u'l', u'L' };
    for (std::size_t at = scan::findAnyUnit(line.data(), line.size(), kFirstUnits, 4); at < line.size();
         at = scan::findAnyUnit(line.data(), line.size(), kFirstUnits, 4, at + 1)) {
        if (line[at] == u'"' || line[at] == u'\t' || equalsIgnoreCase(line.substr(at, 4), u"link"sv))
            return true;
    }
    return false;
}

constexpr std::int32_t kLastPass = 30;
constexpr std::int32_t kLastInnerIteration = 40;
constexpr std::int32_t kStuckLimit = 200;
constexpr std::size_t kTargetScanLength = 500;
constexpr std::size_t kScanCopyLength = 5000;

constexpr TextView kEmptyTargetAlert
    = u"\"javascript:alert('This button is without any node reference!\\nThe author of the .guide most "
      u"likely forgot to write/configure it.');\""sv;
constexpr TextView kButtonWithoutPage = u"onclick=window.location.href=''"sv;
constexpr TextView kHrefWithoutPage = u"window.location.href=''"sv;

Text notFoundAlert(TextView name)
{
    return Text(u"\"javascript:alert('The node "sv) + marker::AlertNameOpen + escapeForAlertText(name)
        + marker::AlertNameClose + u"- is not supported\\nSeems to be external file linking.');\"";
}

Text externalFileAlert(TextView labelText, TextView name)
{
    return Text(u"\"javascript:alert('The button "sv) + marker::AlertNameOpen + escapeForAlertText(labelText)
        + marker::AlertNameClose + u" links to an external file:\\n" + escapeForAlertText(name)
        + u"\\n\\nThis viewer does not support that!');\"";
}

Text inFile(const RunContext& run)
{
    return u"' in file: " + currentPageFileName(run.guide);
}

// B1.4: a quoted target loses its blanks in the line; a number after it becomes the pending line
// number and leaves the line, the target keeping its closing quote.
void takeQuotedTarget(GuideState& guide, Text& line)
{
    const std::size_t at = findPart(line, u" LINK \""sv);
    if (at == npos)
        return;
    const TextView tailOfLine = trimBlanks(TextView(line).substr(at));
    const Text tail(trimBlanks(field(midFrom(tailOfLine, 5), u'}', 1)));
    if (contains(tail, u' '))
        replaceAll(line, tail, removeAll(tail, u" "sv));
    if (contains(tail, u"\" "sv)) {
        guide.PendingLineNumber = Text(trimBlanks(field(tail, u'"', 3)));
        // The original replaced the closing quote with the number, which left the target's opening
        // quote unmatched: every later link of the line then looked as if the guide had opened a
        // quote before it, and got a stray double quote after its button.
        if (numericValue(guide.PendingLineNumber) > 0)
            replaceAll(line, u"\"" + guide.PendingLineNumber + u"}", u"\"}");
    }
}

// B1: takes the line's first labelled command, unless the line has none or its label is the one
// the pass before took (the loop then ends).
enum class TakeResult { NoCommand, SameLabel, Taken };

TakeResult takeLink(RunContext& run, Text& line)
{
    LinkState& state = run.guide.linkState;
    const std::size_t open = findPart(line, u"@{\""sv);
    if (open == npos)
        return TakeResult::NoCommand;
    state.previousLabel = state.label;
    state.label = Text(field(line, u'"', 2));
    if (state.previousLabel == state.label)
        return TakeResult::SameLabel;

    const std::size_t labelStart = open + 3;
    const std::size_t labelEnd = findPart(line, u'"', labelStart);
    state.labelText = labelEnd == npos ? Text() : line.substr(labelStart, labelEnd - labelStart);
    state.linkHead = u"@{\"" + state.labelText + u"\" LINK";

    takeQuotedTarget(run.guide, line);
    // Each pattern starts with a double quote and two blanks.
    if (contains(line, u" LINK "sv) && contains(line, u"\"  "sv)) {
        for (std::size_t blanks = 2; blanks <= 10; ++blanks)
            replaceAll(line, u"\"" + Text(blanks, u' ') + u"LINK ", u"\" LINK ");
    }
    replaceAll(line, u"\"\""sv, u"\""sv);
    state.scanCopy = line;
    return TakeResult::Taken;
}

// B2: the next target of the scan copy; false when the copy holds no further link.
bool takeNextTarget(LinkState& state)
{
    const std::size_t at = findPart(state.scanCopy, u"\" LINK"sv);
    if (at == npos)
        return false;
    const TextView following = TextView(state.scanCopy).substr(at + 6, kTargetScanLength);
    const std::size_t close = findPart(following, u'}');
    Text target(close == npos ? TextView() : trimBlanks(following.substr(0, close)));
    replaceAll(target, u"\" 0"sv, u""sv);
    replaceAll(target, u"\""sv, u""sv);
    target = Text(trimBlanks(target));

    // The link just taken is folded to lower case without blanks in the copy, so the next search
    // finds the line's next link.
    state.scanCopy.erase(0, at);
    if (state.scanCopy.size() > kScanCopyLength)
        state.scanCopy.resize(kScanCopyLength);
    const Text taken(trimBlanks(field(state.scanCopy, u'}', 1)));
    Text folded;
    folded.reserve(taken.size());
    for (const char16_t unit : taken) {
        if (unit != u' ')
            folded += toLower(unit);
    }
    // A link already folded (a restart finds the earlier ones so) would be replaced by itself.
    if (folded != taken)
        replaceAll(state.scanCopy, taken, folded);

    replaceAll(target, u"'"sv, u"\u00B4"sv);
    state.target = std::move(target);
    return true;
}

// B3.
const Text& escapedBracketPlaceholder(std::int32_t row)
{
    static const Text greater = TagTable::placeholder(16);
    static const Text less = TagTable::placeholder(17);
    return row == 16 ? greater : less;
}

void lookUpTarget(RunContext& run)
{
    LinkState& state = run.guide.linkState;
    state.pageReference.clear();
    Text pageName;
    // A node key holding "|" makes the second field of its row guide text; it goes into a script
    // string, so it is encoded (page file names pass unchanged).
    if (run.guide.nodeTable.lookup(state.target, pageName))
        state.pageReference = percentEncodeAddressPart(pageName);
    replaceAll(state.labelText, u"&gt;"sv, escapedBracketPlaceholder(16));
    replaceAll(state.labelText, u"&lt;"sv, escapedBracketPlaceholder(17));
}

// B5.5: buttons whose page reference is empty become alert buttons.
void replaceButtonsWithoutPage(RunContext& run, Text& line)
{
    if (!contains(line, kButtonWithoutPage))
        return;
    Text name(trimBlanks(field(trimBlanks(field(line, u'>', 2)), u'}', 1)));
    replaceAll(name, u"\""sv, u""sv);
    lowerInPlace(name);
    if (contains(name, u'\\')) {
        replaceAll(line, kHrefWithoutPage, externalFileAlert(run.guide.linkState.labelText, name));
    } else if (name.empty()) {
        replaceAll(line, kHrefWithoutPage, kEmptyTargetAlert);
        run.guide.warningList.add(u"No node link found: '" + marker::lineForWarning(line) + inFile(run));
    } else {
        if (!containsIgnoreCase(name, u"ftp:"sv) && !containsIgnoreCase(name, u"http:"sv))
            run.guide.warningList.add(
                u"Could not resolve node link: '" + marker::lineForWarning(name) + inFile(run));
        replaceAll(line, kHrefWithoutPage, notFoundAlert(name));
    }
}

// B5; true when the line must restart.
bool makeButton(RunContext& run, Text& line)
{
    LinkState& state = run.guide.linkState;
    // The line's first quoted stretch is not this link's label when the guide opened a double quote
    // before the link. The marker lets the quote be put back after the button.
    state.strayQuoteMarkerOn = contains(state.label, u"@{"sv);
    state.label = state.labelText;
    if (state.strayQuoteMarkerOn)
        state.label += marker::StrayQuoteMarker;
    replaceAll(state.label, u"&gt;"sv, escapedBracketPlaceholder(16));
    replaceAll(state.label, u"&lt;"sv, escapedBracketPlaceholder(17));
    replaceAll(state.label, u" "sv, u"&nbsp;"sv);

    replaceAll(line, state.linkHead,
        u"<input class=button2 type=button onclick=window.location.href='" + state.pageReference + u"' value="
            + state.label + u">");
    const std::size_t firstCommand = findPart(line, u"@{"sv);
    if (firstCommand != npos && findPart(line, u"@{"sv, firstCommand + 2) != npos)
        return true;
    replaceButtonsWithoutPage(run, line);
    return false;
}

} // namespace

void normaliseLinkCommands(Text& line)
{
    FoldedLine folded(line);
    // Without them only the "@node", "@endnode" and " }" rules can change the line.
    const bool linkRulesApply = mayHoldLinkCommand(line);
    // No rule before the "@endnode" one makes or breaks an "@" and the letter after it.
    const NodeCommandLetters commands = nodeCommandLetters(line);
    if (commands.n)
        folded.replaceIgnoringCase(u"@node"sv, u"@NODE"sv);
    if (linkRulesApply && contains(line, u"@{"sv) && contains(line, u" link "sv) && contains(line, u'}')
        && contains(TextBetween(line, u"\""sv, u"}"sv), u" link "sv)) {
        folded.replace(u" link "sv, u" LINK "sv);
    }
    if (linkRulesApply && contains(line, u"@{"sv) && contains(line, u'}') && contains(line, u'\t')
        && contains(field(TextBetween(line, u"\""sv, u"}"sv), u'"', 2), u'\t')) {
        folded.replace(u"\t"sv, u" "sv);
        folded.replace(u" link "sv, u" LINK "sv);
    }
    if (commands.e)
        folded.replaceIgnoringCase(u"@endnode"sv, u"@ENDNODE"sv);
    if (!linkRulesApply) {
        folded.replace(u" }"sv, u"}"sv);
        return;
    }
    // The remaining case-insensitive patterns all hold "link" or a double quote.
    const bool holdsLinkWord = holdsIgnoringCase(line, u"link"sv);
    const bool holdsQuote = findPart(line, u'"') != npos;
    if (holdsLinkWord)
        folded.replaceIgnoringCase(u" alink "sv, u" LINK "sv);
    if (holdsQuote) {
        folded.replaceIgnoringCase(u"\" system \""sv, u"\" LINK \""sv);
        folded.replaceIgnoringCase(u"\" link"sv, u"\" LINK"sv);
    }
    folded.replace(u" }"sv, u"}"sv);
    if (holdsLinkWord)
        folded.replaceIgnoringCase(u"      link"sv, u" LINK"sv);
    folded.replace(u"@{ \""sv, u"@{\""sv);
    if (contains(line, u"@{"sv) && contains(line, u'}') && contains(line, u"LINK"sv))
        folded.replace(u"\t"sv, u" "sv);
}

void warnGotStuck(RunContext& run, TextView line)
{
    run.guide.warningList.add(
        Text(ApplicationName) + u" got stuck with line: '" + marker::lineForWarning(line) + inFile(run));
}

ButtonLoopEnd runButtonLoop(RunContext& run, Text& line)
{
    LinkState& state = run.guide.linkState;
    std::int32_t stuck = 0;
    for (std::int32_t pass = 0; pass <= kLastPass; ++pass) {
        const TakeResult taken = takeLink(run, line);
        if (taken == TakeResult::SameLabel)
            return ButtonLoopEnd::Finished;
        // Later passes would find the same line without a command.
        if (taken == TakeResult::NoCommand)
            return ButtonLoopEnd::Finished;

        for (std::int32_t inner = 0; inner <= kLastInnerIteration; ++inner) {
            // The scan copy does not change once it holds no link, so later iterations find none.
            if (!takeNextTarget(state))
                break;
            lookUpTarget(run);
            if (++stuck == kStuckLimit) {
                pass = kLastPass;
                warnGotStuck(run, line);
            }
            if (makeButton(run, line))
                return ButtonLoopEnd::Restart;
        }
    }
    return ButtonLoopEnd::Finished;
}

} // namespace tessarine::convert
