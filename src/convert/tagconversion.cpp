#include "tagconversion.h"

#include "linemarkers.h"
#include "tables.h"
#include "tagtable.h"

namespace tessarine::convert {

namespace {

bool holdsPlaceholderCharacter(TextView line)
{
    return line.find(marker::Placeholder) != TextView::npos;
}

} // namespace

void convertCommandsToPlaceholders(const TagTable& table, Text& line)
{
    // Every command starts with "@"; most lines have none and skip the rows altogether.
    if (line.find(u'@') == Text::npos)
        return;
    Text lowered = toLower(line);
    const std::int32_t rows = table.TagCount();
    for (std::int32_t row = 0; row < rows; ++row) {
        const TextView command = table.lowerCommand(row);
        if (command.empty() || lowered.find(command) == Text::npos)
            continue;
        replaceAllIgnoreCase(line, command, table.placeholderField(row));
        if (line.find(u'@') == Text::npos)
            return;
        lowered = toLower(line);
    }
}

void escapeAngleBrackets(Text& line)
{
    replaceAll(line, u"<", u"&lt;");
    replaceAll(line, u">", u"&gt;");
}

void convertPlaceholdersToHtml(const TagTable& table, Text& line)
{
    // A macro name holding "|" shifts the fields of its row, so its fourth field can be plain text
    // that must be replaced in every line; only without such rows may a line skip this phase.
    const bool canSkip = table.everyPlaceholderIsMarked();
    if (canSkip && !holdsPlaceholderCharacter(line))
        return;
    const std::int32_t rows = table.TagCount();
    for (std::int32_t row = 0; row < rows; ++row) {
        replaceAll(line, table.placeholderField(row), table.html(row));
        if (canSkip && !holdsPlaceholderCharacter(line))
            return;
    }
}

void reportUnconvertedCommands(const TagTable& table, TextView line, WarningList& warnings)
{
    if (line.find(u"@{") == TextView::npos)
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
