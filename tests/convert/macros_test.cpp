#include "macros.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

std::vector<std::string> firstBody(testing::ConversionFixture& fixture)
{
    return testing::bodyLines(fixture.pageLines("0001.html"));
}

TEST(Macros, RowsOfAnEarlierGuideApplyToLaterGuidesOfTheSameRun)
{
    testing::ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("first.guide",
        "@database first\n@macro note @{b}\n@node main \"M\"\n"
        "@{note}x\n@endnode\n"));
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "x" });
    EXPECT_EQ(fixture.program.tagTable.TagCount(), 32);

    fixture.convert(fixture.writeGuide(
        "second.guide", "@database second\n@node main \"M\"\n@{note}y @{NOTE}z\n@endnode\n"));
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "y z" });
    EXPECT_TRUE(fixture.guide.warningList.empty());
}

TEST(Macros, ConvertingAGuideTwiceAddsItsMacroRowsTwice)
{
    testing::ConversionFixture fixture;
    const Text guide = fixture.writeGuide("three.guide",
        "@database three\n@macro alpha x\n@macro beta\n@MACRO gamma y z\n"
        "@node main \"M\"\n@{alpha}@{beta}@{gamma}@{alpha x}\n@endnode\n");
    fixture.convert(guide);
    fixture.convert(guide);
    EXPECT_EQ(fixture.program.tagTable.TagCount(), 37);
    EXPECT_EQ(Text(fixture.program.tagTable.row(31)), u"@{alpha}|alpha}||" + TagTable::placeholder(31));
    EXPECT_EQ(Text(fixture.program.tagTable.row(36)), u"@{gamma}|gamma}||" + TagTable::placeholder(36));
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "@{alpha x}" });
}

TEST(Macros, MacrosBeforeTheLineTakeEffectOnlyOnLaterPages)
{
    testing::ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("late.guide",
        "@node one \"1\"\n@{late}a\n@endnode\n@macro late\n"
        "@node two \"2\"\n@{late}b\n@endnode\n"));
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "@{late}a" });
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0002.html")), std::vector<std::string> { "b" });
}

TEST(Macros, AFullTableRefusesFurtherMacrosWithOneWarningAndTheRunGoesOn)
{
    testing::ConversionFixture fixture;
    std::string guide = "@database many\n";
    for (int i = 0; i < 1000; ++i)
        guide += "@macro m" + std::to_string(i) + "\n";
    guide += "@node main \"M\"\n@{m969}a@{m970}b\n@endnode\n";
    fixture.convert(fixture.writeGuide("many.guide", guide));

    EXPECT_EQ(fixture.program.tagTable.TagCount(), 1001);
    EXPECT_EQ(firstBody(fixture), std::vector<std::string> { "a@{m970}b" });
    const auto& warnings = fixture.guide.warningList.entries();
    EXPECT_EQ(
        std::count(warnings.begin(), warnings.end(),
            u"Tessarine reached a limit: the tag table holds 1001 rows; later macros are not registered"),
        1);
    // The line keeps an unknown command and is reported once per row in use.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), u"a@{m970}b"), 1001);
}

} // namespace
} // namespace tessarine::convert
