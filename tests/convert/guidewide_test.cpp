/*
 * Converts small guides held in string literals and checks two results that concern the guide as a
 * whole: the lines kept in GuideInfoList and the page chosen as the first. Each test writes its
 * text to a file through a ConversionFixture, runs the whole conversion and then reads the
 * fixture's guide and its recorded messages. A fixture is used for one guide only, so nothing
 * carries over from one check to the next.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

using testing::ConversionFixture;

// The list is returned by value, since the fixture and its guide end with the call.
std::vector<Text> guideInfoOf(const std::string& guideText)
{
    ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("g.guide", guideText));
    return fixture.guide.GuideInfoList;
}

TEST(GuideInfo, KeepsGuideWideLinesAsWritten)
{
    EXPECT_EQ(guideInfoOf("@database MyGuide.guide\n@author Someone\n@(c) 1995 Someone\n"
                          "@$VER: MyGuide.guide 1.0 (1.1.95)\n@node main \"M\"\n@endnode\n"),
              (std::vector<Text> { u"@database MyGuide.guide", u"@author Someone", u"@(c) 1995 Someone",
                                   u"@$VER: MyGuide.guide 1.0 (1.1.95)" }));
}

// Command names match in any case, as @NEXT and @SmartWrap show. A bare "@(c)" is dropped although
// one with text is kept, and "@ node" stays because the blank parts the name from its sign. The
// kept @macro line loses its quotes.
TEST(GuideInfo, DropsLayoutAndNavigationCommands)
{
    EXPECT_EQ(guideInfoOf("@database g\n@(c)\n@wordwrap\n@SmartWrap\n@index idx\n@font topaz.font 8\n"
                          "@NEXT x\n@prev y\n@main foo\n@ node\ntext without at\n   \n"
                          "@macro bold \"@{b}$1@{ub}\"\n@node\n"),
              (std::vector<Text> { u"@database g", u"@ node", u"@macro bold @{b}$1@{ub}" }));
}

// The @author inside the body is not listed, but the node's end line is, with its trailing text. A
// plain @endnode, as in the first test, leaves no entry.
TEST(GuideInfo, TheEndLineOfANodeIsExaminedToo)
{
    EXPECT_EQ(guideInfoOf("@database g\n@node a \"A\"\nbody @author x\n@ENDNODE trailing @words\n"),
              (std::vector<Text> { u"@database g", u"@ENDNODE trailing @words" }));
}

TEST(GuideInfo, AnAminetDatabaseLineWarnsTheUser)
{
    ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("g.guide", "@Database \"Aminet\"\n@node a \"A\"\n@endnode\n"));
    EXPECT_EQ(fixture.guide.GuideInfoList, std::vector<Text> { u"@Database Aminet" });
    ASSERT_EQ(fixture.ui.messages.size(), 1u);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Information");
    EXPECT_EQ(fixture.ui.messages[0].text,
              u"Specific Aminet Guide detected.\nIt wont work too good, maybe even crash");

    // The second guide shows that a database name merely beginning with that word, here in lower
    // case, raises no message.
    ConversionFixture other;
    other.convert(other.writeGuide("g.guide", "@database aminet.guide\n"));
    EXPECT_TRUE(other.ui.messages.empty());
}

TEST(GuideInfo, RefusesLinesBeyondItsCapacityWithOneWarning)
{
    std::string guide = "@database g\n";
    // With the @database line this offers capacity + 6 lines. The list has slots 0 to capacity, so
    // it takes capacity + 1 and refuses five, which together give a single warning.
    for (int i = 0; i < capacity::GuideInfoList + 5; ++i)
        guide += "@remark " + std::to_string(i) + "\n";
    ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("g.guide", guide));
    EXPECT_EQ(fixture.guide.GuideInfoList.size(), static_cast<std::size_t>(capacity::GuideInfoList) + 1);
    EXPECT_EQ(fixture.guide.warningList.count(), 1);
}

struct FirstPageCase {
    const char* name;
    const char* guide;
    const char16_t* firstPage;
};

class FirstPageTest : public ::testing::TestWithParam<FirstPageCase> { };

// The name is checked twice: in the guide after the run, and in the one first-pass report to the
// user interface, which must already carry it.
TEST_P(FirstPageTest, ChoosesTheLastMainNode)
{
    ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("g.guide", GetParam().guide));
    EXPECT_EQ(fixture.guide.FirstPageName, Text(GetParam().firstPage));
    ASSERT_EQ(fixture.ui.firstPass.size(), 1u);
    EXPECT_EQ(fixture.ui.firstPass[0].FirstPageName, Text(GetParam().firstPage));
}

// Page names count the nodes from 0001, so in "twoMains" the third node gives 0003.html. The node
// name must be main as a whole, in any case: "main menu" does not count. Without a match the first
// page is 0001.html, even when the guide has no pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPageTest,
    ::testing::Values(
        FirstPageCase { "upperCaseMain",
                        "@node Intro\n@endnode\n@node MAIN\n@endnode\n@node Help\n@endnode\n", u"0002.html" },
        FirstPageCase { "twoMains", "@node main\n@endnode\n@node x\n@endnode\n@node main\n@endnode\n",
                        u"0003.html" },
        FirstPageCase { "none", "@node \"main menu\"\n@endnode\n@node b\n@endnode\n", u"0001.html" },
        FirstPageCase { "noPages", "@database x\n", u"0001.html" },
        // A node whose end line is missing ends at the next node line, which opens its own page.
        FirstPageCase { "mainAfterANodeWithoutEndLine", "@node a\n@node main\n@endnode\n", u"0002.html" }),
    [](const ::testing::TestParamInfo<FirstPageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessarine::convert
