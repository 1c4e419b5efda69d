#include "tagconversion.h"

#include "linemarkers.h"
#include "tables.h"
#include "tagtable.h"

#include <algorithm>
#include <vector>

namespace tessarine::convert {

namespace {

bool holdsPlaceholderCharacter(TextView line)
{
    return findPart(line, marker::Placeholder) != TextView::npos;
}

bool commandStartsAt(TextView line, std::size_t at, TextView lowerCommand)
{
    if (line.size() - at < lowerCommand.size())
        return false;
    for (std::size_t i = 1; i < lowerCommand.size(); ++i) {
        if (toLower(line[at + i]) != lowerCommand[i])
            return false;
    }
    return true;
}

// Phase 1 in one pass, when that gives what the rows give one after another. Each "@" is claimed by
// the first row whose command starts there. While no two claimed commands overlap and every
// replacement is a standard placeholder (U+0080 first and last, no "@", and no row's command holds
// U+0080), a replacement can neither take nor make a match of a later row: the rows in turn would
// replace exactly the claimed commands. False, with the line untouched, when that is not sure.
bool convertCommandsInOnePass(const TagTable& table, Text& line)
{
    if (!table.commandsAreSimple())
        return false;
    static thread_local std::vector<SpanReplacement> replacements;
    replacements.clear();
    const std::int32_t rows = table.TagCount();
    std::size_t claimedUpTo = 0;
    for (std::size_t at = findPart(line, u'@'); at != Text::npos; at = findPart(line, u'@', at + 1)) {
        const std::uint64_t head = TagTable::packedLowerHead(line, at);
        for (std::int32_t row = 0; row < rows; ++row) {
            if ((head & table.commandHeadMask(row)) != table.commandHead(row))
                continue;
            const TextView command = table.lowerCommand(row);
            if (command.empty() || !commandStartsAt(line, at, command))
                continue;
            if (at < claimedUpTo || table.placeholderNumberOf(row) < 0)
                return false;
            replacements.push_back({ at, command.size(), table.placeholderField(row) });
            claimedUpTo = at + command.size();
            break;
        }
    }
    replaceSpans(line, replacements);
    return true;
}

// Removing the placeholder at `at` cannot complete a new one when a unit beside it cannot be part of
// any placeholder, or when it stands at an end of the line: a new one would have to span the gap.
// Such a unit is never replaced, so it still stands there whenever the rows would remove this one.
bool removalJoinsNothing(TextView line, std::size_t at)
{
    const std::size_t after = at + TagTable::kPlaceholderSize;
    if (at == 0 || after == line.size())
        return true;
    return !TagTable::canBeInPlaceholder(line[at - 1]) || !TagTable::canBeInPlaceholder(line[after]);
}

// Phase 2 in one pass, when that gives what the rows give one after another: every placeholder in
// the line becomes the HTML of the first row with its number. While the placeholders found do not
// overlap and every HTML put in is inert (see TagTable::htmlIsInert) or an empty one that joins
// nothing, no replacement can take part of another placeholder or complete a new one. False, with
// the line untouched, when that is not sure.
bool convertPlaceholdersInOnePass(const TagTable& table, Text& line)
{
    if (!table.everyPlaceholderIsMarked() || !table.placeholdersAreStandard())
        return false;
    static thread_local std::vector<TagTable::PlaceholderAt> placeholders;
    TagTable::findPlaceholders(line, placeholders);
    static thread_local std::vector<SpanReplacement> replacements;
    replacements.clear();
    std::size_t replacedUpTo = 0;
    for (const TagTable::PlaceholderAt& found : placeholders) {
        if (found.at < replacedUpTo)
            return false;
        replacedUpTo = found.at + TagTable::kPlaceholderSize;
        const std::int32_t row = table.firstRowWithPlaceholder(found.number);
        if (row < 0)
            continue;
        if (!table.htmlIsInert(row) && !(table.html(row).empty() && removalJoinsNothing(line, found.at)))
            return false;
        replacements.push_back({ found.at, TagTable::kPlaceholderSize, table.html(row) });
    }
    replaceSpans(line, replacements);
    return true;
}

} // namespace

void convertCommandsRowByRow(const TagTable& table, Text& line)
{
    // Every command starts with "@", which no other character lower-cases to; most lines have none
    // and skip the rows altogether, and the others are compared with each row only where an "@"
    // stands.
    if (findPart(line, u'@') == Text::npos)
        return;
    std::vector<std::size_t> commandStarts;
    const auto findCommandStarts = [&]() {
        commandStarts.clear();
        for (std::size_t at = findPart(line, u'@'); at != Text::npos; at = findPart(line, u'@', at + 1))
            commandStarts.push_back(at);
    };
    findCommandStarts();
    const std::int32_t rows = table.TagCount();
    for (std::int32_t row = 0; row < rows; ++row) {
        const TextView command = table.lowerCommand(row);
        if (command.empty())
            continue;
        const bool found = command.front() == u'@' ? std::any_of(commandStarts.begin(), commandStarts.end(),
                               [&](std::size_t at) { return commandStartsAt(line, at, command); })
                                                   : holdsIgnoringCase(line, command);
        if (!found)
            continue;
        replaceAllIgnoreCase(line, command, table.placeholderField(row));
        findCommandStarts();
        if (commandStarts.empty())
            return;
    }
}

void convertCommandsToPlaceholders(const TagTable& table, Text& line)
{
    if (findPart(line, u'@') == Text::npos)
        return;
    if (!convertCommandsInOnePass(table, line))
        convertCommandsRowByRow(table, line);
}

void escapeAngleBrackets(Text& line)
{
    // "&lt;" holds no ">", so escaping both in one pass is escaping "<" and then ">".
    static thread_local std::vector<SpanReplacement> found;
    found.clear();
    for (std::size_t at = findAnyOf(line, u"<>"sv); at != Text::npos; at = findAnyOf(line, u"<>"sv, at + 1))
        found.push_back({ at, 1, line[at] == u'<' ? TextView(u"&lt;"sv) : TextView(u"&gt;"sv) });
    replaceSpans(line, found);
}

void convertPlaceholdersRowByRow(const TagTable& table, Text& line)
{
    const std::int32_t rows = table.TagCount();
    // A macro name holding "|" shifts the fields of its row, so its fourth field can be plain text
    // that must be replaced in every line; only without such rows may a line skip this phase.
    if (!table.everyPlaceholderIsMarked()) {
        for (std::int32_t row = 0; row < rows; ++row)
            replaceAll(line, table.placeholderField(row), table.html(row));
        return;
    }
    if (!holdsPlaceholderCharacter(line))
        return;
    // Nearly every row's placeholder has the standard form, whose presence the line's list of
    // standard placeholders answers without searching the line once per row.
    std::vector<TagTable::PlaceholderAt> present;
    TagTable::findPlaceholders(line, present);
    for (std::int32_t row = 0; row < rows; ++row) {
        const TextView placeholder = table.placeholderField(row);
        if (placeholder.empty())
            continue;
        const std::int32_t number = table.placeholderNumberOf(row);
        if (number >= 0 && std::none_of(present.begin(), present.end(),
                               [&](const TagTable::PlaceholderAt& found) { return found.number == number; }))
            continue;
        if (replaceAll(line, placeholder, table.html(row)) == 0)
            continue;
        if (!holdsPlaceholderCharacter(line))
            return;
        TagTable::findPlaceholders(line, present);
    }
}

void convertPlaceholdersToHtml(const TagTable& table, Text& line)
{
    if (table.everyPlaceholderIsMarked() && !holdsPlaceholderCharacter(line))
        return;
    if (!convertPlaceholdersInOnePass(table, line))
        convertPlaceholdersRowByRow(table, line);
}

bool mayReportUnconvertedCommands(TextView line)
{
    return findPart(line, u"@{"sv) != TextView::npos;
}

void reportUnconvertedCommands(const TagTable& table, TextView line, WarningList& warnings)
{
    if (!mayReportUnconvertedCommands(line))
        return;
    const Text shown = marker::lineForWarning(line);
    const std::int32_t rows = table.TagCount();
    for (std::int32_t row = 0; row < rows; ++row) {
        if (!contains(line, table.command(row)))
            warnings.add(shown);
    }
}

void removeLeftoverPlaceholders(const TagTable& table, Text& line)
{
    const std::int32_t last = table.TagCount();
    for (std::int32_t number = 0; number <= last; ++number) {
        if (!holdsPlaceholderCharacter(line))
            return;
        // One U+0080 in front first, as the original did: a whole leftover placeholder thereby loses
        // all but its first character, which stays in the line.
        replaceAll(line, Text(u"\u0080specialtagconvert") + fourDigits(number) + u"\u0080\u0080", u"");
        replaceAll(line, TagTable::placeholder(number), u""sv);
    }
}

void removePlaceholders(const TagTable& table, Text& text)
{
    const std::int32_t last = table.TagCount();
    for (std::int32_t number = 0; number <= last; ++number) {
        if (!holdsPlaceholderCharacter(text))
            return;
        replaceAll(text, TagTable::placeholder(number), u""sv);
    }
}

} // namespace tessarine::convert
