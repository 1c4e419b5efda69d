/*
 * Converts small guides with a ConversionFixture and compares the body lines of the pages, the
 * warnings and the rows of the tag table. Macro definitions become rows of that table, which
 * belongs to the program state and so outlives a single guide, while what a macro expands to lasts
 * only for its own guide. Tests that convert twice with one fixture depend on that shared table.
 * The row counts assume 31 rows before the first macro.
 */
#include "convert/macros.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

// Reads the first page only; a test that checks a later page asks the fixture for it by name.
std::vector<std::string> firstBody(testing::ConversionFixture& fixture)
{
    return testing::bodyLines(fixture.pageLines("0001.html"));
}

// A guide's macros expand in its own pages; their names stay known to later guides of the run,
// where calls of them disappear.
TEST(Macros, RowsOfAnEarlierGuideApplyToLaterGuidesOfTheSameRun)
{
    testing::ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("first.guide",
                                       "@database first\n@macro note @{b}\n@node main \"M\"\n"
                                       "@{note}x\n@endnode\n"));
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "<b>x" });
    // The 31 rows that were there before, plus one for note.
    EXPECT_EQ(fixture.program.tagTable.TagCount(), 32);

    fixture.convert(fixture.writeGuide("second.guide",
                                       "@database second\n@node main \"M\"\n@{note}y @{NOTE}z\n@endnode\n"));
    // Both calls vanish without a warning, in either letter case, and the body "@{b}" of the first
    // guide is not used again.
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "y z" });
    EXPECT_TRUE(fixture.guide.warningList.empty());
}

TEST(Macros, ConvertingAGuideTwiceAddsItsMacroRowsTwice)
{
    testing::ConversionFixture fixture;
    // The node line expands to x, nothing, "y z" and x, which together read "xy zx".
    const Text guide = fixture.writeGuide("three.guide",
                                          "@database three\n@macro alpha x\n@macro beta\n@MACRO gamma y z\n"
                                          "@node main \"M\"\n@{alpha}@{beta}@{gamma}@{alpha x}\n@endnode\n");
    fixture.convert(guide);
    fixture.convert(guide);
    // 31 rows and twice three macros. Rows count from 0, so the first run fills 31 to 33 and the
    // second 34 to 36, with gamma last.
    EXPECT_EQ(fixture.program.tagTable.TagCount(), 37);
    EXPECT_EQ(Text(fixture.program.tagTable.row(31)), u"@{alpha}|alpha}||" + TagTable::placeholder(31));
    EXPECT_EQ(Text(fixture.program.tagTable.row(36)), u"@{gamma}|gamma}||" + TagTable::placeholder(36));
    // Bodies in or without quotes, arguments for "$1" that the body does not use.
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "xy zx" });
}

TEST(Macros, MacrosTakeEffectOnlyOnPagesAfterTheirLine)
{
    testing::ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("late.guide",
                                       "@node one \"1\"\n@{late}a\n@endnode\n@macro late\n"
                                       "@node two \"2\"\n@{late}b\n@endnode\n"));
    // The call stands before the definition, so it is dropped from the page and reported. The same
    // call on the second page gives no warning.
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "a" });
    EXPECT_EQ(fixture.guide.warningList.entries(),
              std::vector<Text> { u"Unknown command: '@{late}' in file: 0001.html" });
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0002.html")), std::vector<std::string> { "b" });
}

TEST(Macros, AFullTableRefusesFurtherMacrosWithOneWarningAndTheRunGoesOn)
{
    testing::ConversionFixture fixture;
    std::string guide = "@database many\n";
    for (int i = 0; i < 1000; ++i)
        guide += "@macro m" + std::to_string(i) + "\n";
    // From 31 rows up to the limit of 1001 there is room for 970 macros, m0 to m969. So m969 is
    // the last one registered and m970 the first one refused.
    guide += "@node main \"M\"\n@{m969}a@{m970}b\n@endnode\n";
    fixture.convert(fixture.writeGuide("many.guide", guide));

    EXPECT_EQ(fixture.program.tagTable.TagCount(), 1001);
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "ab" });
    const auto& warnings = fixture.guide.warningList.entries();
    // Thirty macros, m970 to m999, are refused, yet the limit is reported once.
    EXPECT_EQ(
        std::count(
            warnings.begin(), warnings.end(),
            u"Tessarine reached a limit: the tag table holds 1001 rows; later macros are not registered"),
        1);
    // The macro the table refused is an unknown command.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), u"Unknown command: '@{m970}' in file: 0001.html"),
              1);
}

} // namespace
} // namespace tessarine::convert

namespace tessarine::convert {
namespace {

TEST(Macros, ArgumentsFillTheirPlacesAndTheResultReadsLikeTheLine)
{
    testing::ConversionFixture fixture;
    // In the body of pair, $1 takes "one two" as one argument because of its quotes. Places
    // without an argument become empty: "@{PAIR x}" leaves two spaces before "()", where $2 stood.
    // The body of go only becomes a button command once its places are filled, so the result has
    // to be read again as guide text.
    fixture.convert(fixture.writeGuide(
        "args.guide",
        "@database args\n@macro pair \"@{b}$1@{ub} and $2 ($3)\"\n@macro go @{\"$1\" link $2}\n"
        "@node main \"M\"\n@{pair \"one two\" three} @{PAIR x}\n@{go Next other}\n@endnode\n"
        "@node other \"O\"\n.\n@endnode\n"));
    // The marker is split into two literals because the b after \xA4 would otherwise be read as a
    // further hex digit.
    EXPECT_EQ(
        firstBody(fixture),
        (std::vector<std::string> {
            "<b>one two</b> and three () <b>x</b> and  ()",
            "<!-- \xA4"
            "b\xA4 --><input class=\"button2\" type=\"button\" onclick=\"window.location.href='0002.html'\" "
            "value=\"Next\">" }));
    EXPECT_TRUE(fixture.guide.warningList.empty());
}

} // namespace
} // namespace tessarine::convert
