#include "bodyloop.h"

#include "buttonmarkup.h"
#include "conversionrun.h"
#include "cp1252.h"
#include "linekinds.h"
#include "linemarkers.h"
#include "linefinisher.h"
#include "linereader.h"
#include "linkconversion.h"
#include "markupescape.h"
#include "paths.h"
#include "tagconversion.h"
#include "webaddress.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tessarine::convert {

namespace {

// Characters the restarts of one line may re-read. A line restarts once per link it converts and
// grows by a button each time, so this lets a line convert some 400 links (real guides have a few
// dozen at most); a hostile line of thousands stops converting them instead of taking quadratic time.
constexpr std::size_t kRestartReadBudget = std::size_t { 8 } * 1024 * 1024;

// What a character of a line below U+0100 tells about the steps (characters above never matter).
enum class Reaction : unsigned char { None, Always, LinkWord, Control };

constexpr std::array<Reaction, 256> kReactions = [] {
    std::array<Reaction, 256> reactions {};
    for (const char16_t unit : std::u16string_view(u"@\\\"'}<>=:&\t\u00AD"sv))
        reactions[unit] = Reaction::Always;
    for (char16_t unit = 0x80; unit <= 0x86; ++unit)
        reactions[unit] = Reaction::Always;
    reactions[u'l'] = Reaction::LinkWord;
    reactions[u'L'] = Reaction::LinkWord;
    for (char16_t unit = 0; unit < 0x20; ++unit) {
        if (reactions[unit] == Reaction::None)
            reactions[unit] = Reaction::Control;
    }
    return reactions;
}();

// Whether a character of a line lets a step act; `startsLinkWord` tells whether the line holds
// "link" in any letter case from it.
template <typename StartsLinkWord>
bool letsAStepAct(char16_t unit, bool controlsMatter, StartsLinkWord startsLinkWord)
{
    if (unit >= kReactions.size())
        return false;
    switch (kReactions[unit]) {
    case Reaction::None:
        return false;
    case Reaction::Always:
        return true;
    case Reaction::LinkWord:
        return startsLinkWord();
    case Reaction::Control:
        return controlsMatter;
    }
    return false;
}

// True when some step could change the line: it holds a character a step looks for, or the word
// "link" in any letter case (the normalisation turns " alink " and six blanks before "link" into
// link words anywhere). Lines of plain text skip the steps, which would leave them as they are.
bool reactsToAnyStep(TextView line, const RunContext& run)
{
    if (!run.program.tagTable.everyPlaceholderIsMarked())
        return true;
    const bool controlsMatter = run.program.RemoveBadChars == 1;
    for (std::size_t i = scan::findStepCandidate(line.data(), line.size()); i < line.size();
         i = scan::findStepCandidate(line.data(), line.size(), i + 1)) {
        if (letsAStepAct(line[i], controlsMatter, [&] { return equalsIgnoreCase(line.substr(i, 4), u"link"sv); }))
            return true;
    }
    return false;
}

// The same question of a line's Windows-1252 bytes. Only ASCII letters decode to characters that
// lower-case to "link", so the link word is compared byte by byte.
bool bytesReactToAnyStep(std::string_view bytes, const RunContext& run)
{
    if (!run.program.tagTable.everyPlaceholderIsMarked())
        return true;
    const bool controlsMatter = run.program.RemoveBadChars == 1;
    const auto startsLinkWord = [&](std::size_t at) {
        constexpr std::string_view kLink = "link";
        if (bytes.size() - at < kLink.size())
            return false;
        for (std::size_t k = 0; k < kLink.size(); ++k) {
            if ((static_cast<unsigned char>(bytes[at + k]) | 0x20) != static_cast<unsigned char>(kLink[k]))
                return false;
        }
        return true;
    };
    for (std::size_t i = scan::findByteStepCandidate(bytes.data(), bytes.size()); i < bytes.size();
         i = scan::findByteStepCandidate(bytes.data(), bytes.size(), i + 1)) {
        if (letsAStepAct(decodeCp1252(static_cast<unsigned char>(bytes[i])), controlsMatter,
                [&] { return startsLinkWord(i); }))
            return true;
    }
    return false;
}

bool holdsCommandCharacter(TextView line)
{
    return findPart(line, u'@') != TextView::npos;
}

bool isDroppedLine(TextView line)
{
    if (!holdsCommandCharacter(line))
        return false;
    return contains(line, u"@Index"sv) || holdsIgnoringCase(line, u"@rem link"sv);
}

// A backslash before "@" is dropped, so an escaped command becomes a live one; two backslashes
// become one.
void removeEscapes(Text& line)
{
    if (findPart(line, u'\\') == Text::npos)
        return;
    replaceAll(line, u"\\@"sv, u"@"sv);
    replaceAll(line, u"\\\\"sv, u"\\"sv);
}

bool isBrowseCommandLine(TextView line)
{
    if (!holdsCommandCharacter(line))
        return false;
    return holdsIgnoringCase(line, u"@next"sv) || holdsIgnoringCase(line, u"@prev"sv)
        || holdsIgnoringCase(line, u"@toc"sv);
}

// A guide's own "<input class=" (escaped just before, or written as "&lt;") would be taken for a
// button that a restart escaped and be given back its "<": guide text would become a live element.
void guardGuideInputText(Text& line)
{
    if (findPart(line, u'&') == Text::npos)
        return;
    static const Text guarded = Text(u"&lt;") + marker::GuideTextGuard + u"input class=";
    replaceAll(line, u"&lt;input class="sv, guarded);
}

// Whether removeBadCharacters empties the line (and adds a warning).
bool removesBadCharacters(const ProgramState& program, TextView line)
{
    return program.RemoveBadChars == 1
        && std::any_of(line.begin(), line.end(), [](char16_t unit) { return unit < 32 && unit != u'\t'; });
}

void removeBadCharacters(const ProgramState& program, WarningList& warnings, Text& line)
{
    if (!removesBadCharacters(program, line))
        return;
    warnings.add(u"Bad Character found: " + marker::lineForWarning(line));
    line.clear();
}

void convertTitleCommand(const ProgramState& program, Text& line)
{
    if (!startsWithMapped(line, u"@title "sv, [](char16_t unit) { return toLower(unit); }))
        return;
    const Text title = removeAll(trimBlanks(midFrom(line, 8)), u"\""sv);
    line = u"<script language=\"javascript\">document.title = \""
        + escapeForScriptString(filePart(program.GuidePath)) + u" - " + escapeForScriptString(title)
        + u"\";</script>";
}

} // namespace

// The line-number anchor does not depend on the line: a number left pending still gets its
// ButtonRefList row.
void takeLineNumber(const GuideState& guide, LineFinish& finish)
{
    finish.anchorsLineNumber = numericValue(guide.PendingLineNumber) > 0;
    if (finish.anchorsLineNumber) {
        finish.pageReference = guide.linkState.pageReference;
        finish.lineNumber = guide.PendingLineNumber;
    }
}

BodyLineOutcome convertBodyLine(RunContext& run, Text& line)
{
    LineFinish finish;
    const BodyLineOutcome outcome = startBodyLine(run, line, finish);
    if (outcome == BodyLineOutcome::Write) {
        finishBodyLine(run.program, run.guide.warningList, finish, line);
        recordLineNumber(run.guide);
    }
    return outcome;
}

BodyLineOutcome startBodyLine(RunContext& run, Text& line, LineFinish& finish, bool reactsToSomeStep)
{
    GuideState& guide = run.guide;
    const TagTable& tagTable = run.program.tagTable;

    if (!reactsToSomeStep && !reactsToAnyStep(line, run)) {
        finish.allSteps = false;
        takeLineNumber(guide, finish);
        return BodyLineOutcome::Write;
    }
    if (isDroppedLine(line))
        return BodyLineOutcome::Drop;
    removeEscapes(line);

    bool firstRound = true;
    std::size_t restartReads = 0;
    Text roundLine;
    Text roundLabel;
    for (;;) {
        normaliseLinkCommands(line);
        convertCommandsToPlaceholders(tagTable, line);
        escapeAngleBrackets(line);
        if (firstRound)
            guardGuideInputText(line);
        if (isBrowseCommandLine(line))
            return BodyLineOutcome::Drop;
        replaceAll(line, u" 0}"sv, u" }"sv);
        if (isEndNodeLine(line)) {
            marker::removeGuards(line);
            return BodyLineOutcome::EndOfNode;
        }

        // The loop's course depends only on the line and the label it starts with; meeting both
        // again means it would go round for ever, as «@{"Two words" beep} @{"x" link Node}» did.
        if (!firstRound && line == roundLine && guide.linkState.label == roundLabel) {
            warnGotStuck(run, line);
            break;
        }
        // Without a labelled command the button loop takes nothing and finishes; the line need not
        // be kept for the next round.
        if (findPart(line, u"@{\""sv) == Text::npos)
            break;
        roundLine = line;
        roundLabel = guide.linkState.label;
        if (runButtonLoop(run, line) == ButtonLoopEnd::Finished)
            break;
        restartReads += line.size();
        if (restartReads > kRestartReadBudget) {
            warnGotStuck(run, line);
            break;
        }
        firstRound = false;
    }

    finish.allSteps = true;
    finish.strayQuoteMarkerOn = guide.linkState.strayQuoteMarkerOn;
    takeLineNumber(guide, finish);
    return BodyLineOutcome::Write;
}

namespace {

// The steps that finish a page line, in their order.
enum class FinishingStep : std::uint8_t {
    QuoteButtonMarkup,
    CleanUpAlertLine,
    RemoveBadCharacters,
    LinkWebAddress,
    RepairButtons,
    CloseStrayQuote,
    ConvertTitleCommand,
    EscapeButtonLabels,
    EscapeAlertNames,
    ConvertPlaceholders,
    SoftHyphens,
    ReportUnconvertedCommands,
    MarkButtons,
    RepairStrayQuotes,
    RemoveLeftoverPlaceholders,
    MoveBracketOutOfWebLinks,
};
constexpr std::uint8_t kFinishingSteps = static_cast<std::uint8_t>(FinishingStep::MoveBracketOutOfWebLinks) + 1;

// Takes the step. Without a warning list, a step that would read or change the list is not taken
// (false); one that would leave both the line and the list as they are counts as taken.
bool takeFinishingStep(FinishingStep step, const ProgramState& program, WarningList* warnings,
                       const LineFinish& finish, Text& line)
{
    const TagTable& tagTable = program.tagTable;
    switch (step) {
    case FinishingStep::QuoteButtonMarkup:
        quoteButtonMarkup(line);
        return true;
    case FinishingStep::CleanUpAlertLine:
        if (warnings == nullptr)
            return !alertLineNeedsCleanUp(line);
        cleanUpAlertLine(tagTable, *warnings, line);
        return true;
    case FinishingStep::RemoveBadCharacters:
        if (warnings == nullptr)
            return !removesBadCharacters(program, line);
        removeBadCharacters(program, *warnings, line);
        return true;
    case FinishingStep::LinkWebAddress:
        linkWebAddress(line);
        return true;
    case FinishingStep::RepairButtons:
        repairButtons(line);
        return true;
    case FinishingStep::CloseStrayQuote:
        closeStrayQuote(finish.strayQuoteMarkerOn, line);
        return true;
    case FinishingStep::ConvertTitleCommand:
        convertTitleCommand(program, line);
        return true;
    case FinishingStep::EscapeButtonLabels:
        escapeButtonLabels(line);
        return true;
    case FinishingStep::EscapeAlertNames:
        escapeAlertNames(line);
        return true;
    case FinishingStep::ConvertPlaceholders:
        convertPlaceholdersToHtml(tagTable, line);
        return true;
    case FinishingStep::SoftHyphens:
        replaceAll(line, u"\u00AD"sv, u"-"sv);
        return true;
    case FinishingStep::ReportUnconvertedCommands:
        if (warnings == nullptr)
            return !mayReportUnconvertedCommands(line);
        reportUnconvertedCommands(tagTable, line, *warnings);
        return true;
    case FinishingStep::MarkButtons:
        markButtons(line);
        return true;
    case FinishingStep::RepairStrayQuotes:
        repairStrayQuotes(line);
        return true;
    case FinishingStep::RemoveLeftoverPlaceholders:
        removeLeftoverPlaceholders(tagTable, line);
        return true;
    case FinishingStep::MoveBracketOutOfWebLinks:
        moveBracketOutOfWebLinks(line);
        return true;
    }
    return true;
}

} // namespace

void takeStepsBeforeWarnings(const ProgramState& program, LineFinish& finish, Text& line)
{
    if (!finish.allSteps)
        return;
    while (finish.stepsTaken < kFinishingSteps
           && takeFinishingStep(static_cast<FinishingStep>(finish.stepsTaken), program, nullptr, finish, line))
        ++finish.stepsTaken;
}

void finishBodyLine(const ProgramState& program, WarningList& warnings, const LineFinish& finish, Text& line)
{
    if (finish.allSteps) {
        for (std::uint8_t step = finish.stepsTaken; step < kFinishingSteps; ++step)
            takeFinishingStep(static_cast<FinishingStep>(step), program, &warnings, finish, line);
    }
    if (finish.anchorsLineNumber)
        anchorLineNumber(line, finish.pageReference, finish.lineNumber);
    if (finish.allSteps)
        marker::removeGuards(line);
}

void runBodyLoop(RunContext& run, LineReader& guide, LineFinisher& page, Text& workingLine)
{
    std::string spill;
    LineFinish finish;
    for (;;) {
        // Used up before the reader is asked anything again.
        const std::string_view bytes = guide.readBytesView(spill);
        // A line no step can change, with no line number pending for it, is written as it was
        // read: decoding a byte and encoding it again gives the byte back.
        const bool bytesAsked = numericValue(run.guide.PendingLineNumber) <= 0;
        if (bytesAsked && !bytesReactToAnyStep(bytes, run)) {
            page.writeBytesLine(bytes);
            workingLine.clear();
            run.guide.linkState.emptyForNextLine();
            if (guide.atEnd())
                return;
            continue;
        }
        workingLine.resize(bytes.size());
        scan::decodeBytes(bytes.data(), bytes.size(), workingLine.data(), cp1252::kDecode.data());
        const BodyLineOutcome outcome = startBodyLine(run, workingLine, finish, bytesAsked);
        if (outcome == BodyLineOutcome::Drop)
            continue;
        if (outcome == BodyLineOutcome::EndOfNode)
            return;
        page.finishLine(workingLine, finish);
        recordLineNumber(run.guide);
        workingLine.clear();
        run.guide.linkState.emptyForNextLine();
        if (guide.atEnd())
            return;
    }
}

} // namespace tessarine::convert
