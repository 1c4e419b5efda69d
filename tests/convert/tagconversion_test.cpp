#include "tables.h"
#include "tagconversion.h"
#include "tagtable.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

TEST(TagConversion, CommandsSurviveTheEscapingAsHtml)
{
    const TagTable table;
    Text line = u"@{B}<x>@{ub} @{FG Shine}y@{fg text}";
    convertCommandsToPlaceholders(table, line);
    escapeAngleBrackets(line);
    EXPECT_EQ(line.find(u'<'), Text::npos);
    convertPlaceholdersToHtml(table, line);
    EXPECT_EQ(line, u"<b>&lt;x&gt;</b> <span style=\"color:#ffffff;font-weight:bold;\">y</span>");
}

TEST(TagConversion, AMacroNameWithABarShiftsItsFieldsAndThePhasesFollowTheRow)
{
    // "@macro a|b" stores "@{a|b}|a|b}||..." whose fields 1, 3 and 4 are "@{a", "a" and "b}".
    TagTable table;
    table.append(u"@{a|b}|a|b}||" + TagTable::placeholder(31));
    Text line = u"@{about} and b} here";
    convertCommandsToPlaceholders(table, line);
    EXPECT_EQ(line, u"b}bout} and b} here");
    convertPlaceholdersToHtml(table, line);
    EXPECT_EQ(line, u"about} and a here");
}

TEST(TagConversion, ALineLeftWithACommandIsReportedOncePerRowInUse)
{
    TagTable table;
    table.append(u"@{note}|note}||" + TagTable::placeholder(31));
    WarningList warnings;
    reportUnconvertedCommands(table, u"x @{foo}", warnings);
    reportUnconvertedCommands(table, u"x @foo", warnings);
    EXPECT_EQ(warnings.entries(), std::vector<Text>(32, u"x @{foo}"));
}

TEST(TagConversion, LeftoverPlaceholdersLoseAllButTheirFirstCharacter)
{
    const TagTable table;
    Text line = u"a" + TagTable::placeholder(31) + u"b" + TagTable::placeholder(40) + u"c";
    removeLeftoverPlaceholders(table, line);
    EXPECT_EQ(line, u"a\u0080b" + TagTable::placeholder(40) + u"c");
}

} // namespace
} // namespace tessarine::convert
