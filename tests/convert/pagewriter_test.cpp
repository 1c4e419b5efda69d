/*
 * Checks page output at two levels. The title cases call pageTitleLine directly on the titles
 * taken from a node line; the other tests convert a small guide through ConversionFixture and read
 * the written pages back. Pages are numbered in the order of the node lines, starting at
 * 0001.html, and links use the same numbers, so several tests check where one page ends and the
 * next begins, and that the page count matches the nodes.
 */
#include "convert/pagewriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

using testing::ConversionFixture;

struct TitleCase {
    const char* name;
    const char16_t* nodeLine;
    const char16_t* title;
};

class PageTitleTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(PageTitleTest, BuildsTheTitleLine)
{
    // The guide name is fixed, so differences between the cases come from the node line alone.
    EXPECT_EQ(pageTitleLine(u"guide.guide", nodeLineTitles(GetParam().nodeLine)), Text(GetParam().title));
}

// A quoted title is used only when the name is quoted too; otherwise the name is the title. Each
// pair of blanks shrinks to one in a single pass, so two blanks give one and three give two, and a
// pair of apostrophes disappears. Of the angle brackets only the one opening a closing title tag
// is escaped, whatever its letter case, because that tag would end the title early.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTitleTest,
    ::testing::Values(
        TitleCase { "unquotedNameAndTitle", u"@node main \"Main page\"",
                    u"<title>guide.guide - main</title>" },
        TitleCase { "quotedNameAndTitle", u"@node \"main\" \"Main page\"",
                    u"<title>guide.guide - Main page</title>" },
        TitleCase { "onlyQuotedName", u"@node \"main\"", u"<title>guide.guide - main</title>" },
        TitleCase { "twoBlanks", u"@node \"a  b\"", u"<title>guide.guide - a b</title>" },
        TitleCase { "threeBlanks", u"@node \"a   b\"", u"<title>guide.guide - a  b</title>" },
        TitleCase { "twoApostrophes", u"@node \"Bob''s\"", u"<title>guide.guide - Bobs</title>" },
        TitleCase { "quotedNodePrefix", u"@node \"node 7\"", u"<title>guide.guide - node 7</title>" },
        TitleCase { "endTagInTheName", u"@node \"a</TITLE><script>x()</script>\"",
                    u"<title>guide.guide - a&lt;/TITLE><script>x()</script></title>" },
        TitleCase { "anglesStay", u"@node \"a <b> c\"", u"<title>guide.guide - a <b> c</title>" }),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(PageWriter, WritesHeaderBodyAndFooterWithCrLf)
{
    ConversionFixture fixture;
    fixture.convert(
        fixture.writeGuide("demo.guide", "@database demo\n@node main \"Main\"\nHello\n@endnode\n"));
    const std::string page = testing::readBytes(fixture.pageSetFolder() / "0001.html");
    // Compares raw bytes, so the line ends and the order of header, body and footer are all
    // covered. The @database, @node and @endnode lines must not reach the body.
    EXPECT_EQ(page,
              testing::crlfLines({
                  "<html>",
                  "<head>",
                  "",
                  "<!-- Converted with Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr 2017) -->",
                  "<!-- Visit 'https://tessarine.example.org/' for software updates -->",
                  "",
                  "<title>demo.guide - main</title>",
                  "<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>",
                  "<link href=\"guide.css\" rel=\"stylesheet\" type=\"text/css\">",
                  "</head>",
                  "<body>",
                  "<form>",
                  "<pre>",
                  "<!-- Start actual data -->",
                  "Hello",
                  "<!-- End actual data -->",
                  "</pre>",
                  "</form>",
                  "</body>",
                  "</html>",
              }));
}

TEST(PageWriter, EndLinesInAnyCaseEndThePage)
{
    ConversionFixture fixture;
    // "@EndNode more" still ends its node despite the letter case and the trailing word. "@END
    // NODE" with a blank does not: it stays in the body as text, and page 3 runs on to the end of
    // the guide, keeping the leading blank of " 4".
    fixture.convert(fixture.writeGuide("g.guide",
                                       "@node a \"A\"\n1\n@endnode\n@node b \"B\"\n2\n@EndNode more\n"
                                       "@node c \"C\"\n3\n@END NODE\n 4\n"));
    EXPECT_EQ(fixture.guide.PageCount, 3);
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0002.html")), std::vector<std::string> { "2" });
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0003.html")),
              (std::vector<std::string> { "3", "@END NODE", " 4" }));
}

// Every page after such a node was one number off from the page its links named.
TEST(PageWriter, ANodeLineEndsANodeWhoseEndLineIsMissing)
{
    ConversionFixture fixture;
    // Node a has no @endnode, so the @NODE line of b has to close page 1 and open page 2 by
    // itself.
    fixture.convert(fixture.writeGuide("g.guide",
                                       "@node a \"A\"\none @{\"c\" link c}\n@NODE b \"B\"\ntwo\n"
                                       "@endnode\n@node c \"C\"\nthree\n@endnode\n"));
    EXPECT_EQ(fixture.guide.PageCount, 3);
    EXPECT_EQ(fixture.guide.NodeCount(), 3);
    // The link must name 0003.html, the row of c among the node lines. The expected literal is
    // split after \xA4 because a hex escape takes in as many hex digits as follow, and the "b"
    // would be read as one of them.
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0001.html")),
              (std::vector<std::string> { "one <!-- \xA4"
                                          "b\xA4 --><input class=\"button2\" type=\"button\" "
                                          "onclick=\"window.location.href='0003.html'\" value=\"c\">" }));
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0002.html")), (std::vector<std::string> { "two" }));
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0003.html")), (std::vector<std::string> { "three" }));
}

TEST(PageWriter, AGuideEndingInsideANodeStillGetsTheFooter)
{
    ConversionFixture fixture;
    // The guide has neither an @endnode nor a final line end, so both the last line and the footer
    // depend on the end of input being handled.
    fixture.convert(fixture.writeGuide("g.guide", "@node a \"A\"\nlast line"));
    const auto lines = fixture.pageLines("0001.html");
    EXPECT_EQ(testing::bodyLines(lines), std::vector<std::string> { "last line" });
    EXPECT_EQ(lines.back(), "</html>");
}

// Its text was lost, and every later link led one page too far.
TEST(PageWriter, ANodeLineWithoutNameOrTitleOpensAPageToo)
{
    ConversionFixture fixture;
    fixture.convert(
        fixture.writeGuide("g.guide", "@database g\n@NODE\ninside\n@endnode\n@node b \"B\"\nx\n"));
    // Node b counts as page 2 only if the bare @NODE line took page 1.
    EXPECT_EQ(fixture.guide.PageCount, 2);
    EXPECT_EQ(fixture.guide.NodeCount(), 2);
    EXPECT_EQ(testing::bodyLines(fixture.pageLines("0001.html")), std::vector<std::string> { "inside" });
    // Index 6 is the title line, the seventh line of the fixed header.
    EXPECT_EQ(fixture.pageLines("0002.html")[6], "<title>g.guide - b</title>");
}

} // namespace
} // namespace tessarine::convert
