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

} // namespace

void convertCommandsToPlaceholders(const TagTable& table, Text& line)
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
    const auto startsHere = [&](std::size_t at, TextView command) {
        if (line.size() - at < command.size())
            return false;
        for (std::size_t i = 1; i < command.size(); ++i) {
            if (toLower(line[at + i]) != command[i])
                return false;
        }
        return true;
    };
    findCommandStarts();
    const std::int32_t rows = table.TagCount();
    for (std::int32_t row = 0; row < rows; ++row) {
        const TextView command = table.lowerCommand(row);
        if (command.empty())
            continue;
        const bool found = command.front() == u'@' ? std::any_of(commandStarts.begin(), commandStarts.end(),
                               [&](std::size_t at) { return startsHere(at, command); })
                                                   : holdsIgnoringCase(line, command);
        if (!found)
            continue;
        replaceAllIgnoreCase(line, command, table.placeholderField(row));
        findCommandStarts();
        if (commandStarts.empty())
            return;
    }
}

void escapeAngleBrackets(Text& line)
{
    if (findAnyOf(line, u"<>") == Text::npos)
        return;
    replaceAll(line, u"<", u"&lt;");
    replaceAll(line, u">", u"&gt;");
}

void convertPlaceholdersToHtml(const TagTable& table, Text& line)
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
    std::vector<std::int32_t> present;
    TagTable::findPlaceholderNumbers(line, present);
    for (std::int32_t row = 0; row < rows; ++row) {
        const TextView placeholder = table.placeholderField(row);
        if (placeholder.empty())
            continue;
        const std::int32_t number = table.placeholderNumberOf(row);
        if (number >= 0 && std::find(present.begin(), present.end(), number) == present.end())
            continue;
        if (replaceAll(line, placeholder, table.html(row)) == 0)
            continue;
        if (!holdsPlaceholderCharacter(line))
            return;
        TagTable::findPlaceholderNumbers(line, present);
    }
}

void reportUnconvertedCommands(const TagTable& table, TextView line, WarningList& warnings)
{
    if (findPart(line, u"@{") == TextView::npos)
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
        replaceAll(line, TagTable::placeholder(number), u"");
    }
}

void removePlaceholders(const TagTable& table, Text& text)
{
    const std::int32_t last = table.TagCount();
    for (std::int32_t number = 0; number <= last; ++number) {
        if (!holdsPlaceholderCharacter(text))
            return;
        replaceAll(text, TagTable::placeholder(number), u"");
    }
}

} // namespace tessarine::convert
