#include "tables.h"
#include "tagconversion.h"
#include "tagtable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// Lines built from pieces that make the two phases interact: commands in any letter case and cut
// short, placeholders (real, unknown, run together, or spelled out in the text around others),
// the characters of placeholders, and macros whose commands or HTML are unusual.
class PhasesInOnePass : public ::testing::Test {
protected:
    static std::vector<Text> commandPieces()
    {
        std::vector<Text> result = { u"@{b}", u"@{UB}", u"@{Fg Shine}", u"@{fg text}", u"@{jcenter}", u"@{par}",
            u"@{body}", u"@{apen 1}", u"@{apen 2}", u"@gt;", u"@LT;", u"@{heading", u"@{settabs", u"@{amigaguide}",
            u"@{em}", u"@{EM}", u"@{e", u"@{a@{b}", u"@{x}", u"@{pa", u"r}", u"@", u"@{", u"{", u"}", u" ", u"x",
            u"a", u"b", u"<", u"specialtagconvert", u"convert", u"0003", u"\u0080", u"\u0130", u"@{\u0130}" };
        for (const std::int32_t number : { 0, 3, 10, 25, 31, 32, 33, 99 })
            result.push_back(TagTable::placeholder(number));
        return result;
    }

    // Placeholders of rows with empty HTML between pieces that removing them could join into another.
    static std::vector<Text> joinPieces()
    {
        std::vector<Text> result = { u"\u0080\u0080specialtag", u"convert0025\u0080\u0080", u"convert0003\u0080\u0080",
            u"ialtagconvert0025\u0080\u0080", u"specialtagconvert0025", u"specialtagconvert0003", u"pecialtagconvert0003\u0080\u0080", u"\u0080", u"x" };
        for (const std::int32_t number : { 0, 10, 20, 25, 28, 30, 31, 32, 99 })
            result.push_back(TagTable::placeholder(number));
        return result;
    }

    static void expectSameAsRowByRow(const TagTable& table, const std::vector<Text>& parts)
    {
        std::mt19937 random(20261216);
        std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
        std::uniform_int_distribution<int> length(1, 9);
        for (int round = 0; round < 20000; ++round) {
            Text line;
            for (int i = length(random); i > 0; --i)
                line += parts[pick(random)];

            Text fast = line;
            Text literal = line;
            convertCommandsToPlaceholders(table, fast);
            convertCommandsRowByRow(table, literal);
            ASSERT_EQ(fast, literal) << "phase 1, round " << round;

            for (Text input : { literal, line }) {
                Text fastHtml = input;
                convertPlaceholdersToHtml(table, fastHtml);
                convertPlaceholdersRowByRow(table, input);
                ASSERT_EQ(fastHtml, input) << "phase 2, round " << round;
            }
        }
    }

    static void expectSameAsRowByRow(const TagTable& table)
    {
        expectSameAsRowByRow(table, commandPieces());
        expectSameAsRowByRow(table, joinPieces());
    }
};

TEST_F(PhasesInOnePass, GiveTheLinesOfTheRowsOneAfterAnother)
{
    TagTable fixedRows;
    expectSameAsRowByRow(fixedRows);

    TagTable macros;
    macros.append(u"@{em}|em}||" + TagTable::placeholder(31));
    macros.append(u"@{e|e}||" + TagTable::placeholder(32));
    macros.append(u"@{a@{b}|a@{b}||" + TagTable::placeholder(33));
    expectSameAsRowByRow(macros);

    // HTML that could be part of a placeholder or hold its character, and a row whose number
    // another row already has.
    TagTable oddHtml;
    oddHtml.append(u"@{em}|em}|tagc|" + TagTable::placeholder(31));
    oddHtml.append(u"@{x}|x}|\u0080\u0080s|" + TagTable::placeholder(32));
    oddHtml.append(u"@{e|e}|<i>|" + TagTable::placeholder(3));
    expectSameAsRowByRow(oddHtml);

    TagTable shiftedFields;
    shiftedFields.append(u"@{a|b}|a|b}||" + TagTable::placeholder(31));
    expectSameAsRowByRow(shiftedFields);

    // Not made by any guide, but allowed by the table: a command that does not start with "@".
    TagTable commandWithoutAt;
    commandWithoutAt.append(u"b}|b}|<q>|" + TagTable::placeholder(31));
    expectSameAsRowByRow(commandWithoutAt);
}

} // namespace
} // namespace tessarine::convert
