// The page side of the corpus reading test: what a browser shows of a converted page, each row
// with the words and buttons a reader sees.
#include "pagereader.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tessarine::reading {
namespace {

// The words of a page's body and one line per button.
std::string describe(const PageText& page)
{
    std::ostringstream out;
    // The first word is known by its address, not its text, so an equal word further on still gets
    // its blank.
    for (const Word& word : page.words)
        out << (&word == &page.words.front() ? "" : " ") << word.text;
    out << "\n";
    for (const PageButton& button : page.buttons) {
        out << "  [" << button.label << "] line " << button.line << " ";
        // Alerts and external buttons have no page to print, so their kind stands in its place.
        if (button.isAlert)
            out << "alert";
        else if (button.isExternal)
            out << "external";
        else
            out << button.page << (button.anchor.empty() ? "" : "#" + button.anchor);
        out << "\n";
    }
    for (const auto& [line, count] : page.markupShown)
        out << "  @{ shown on line " << line << "\n";
    for (const int line : page.commandWordsShown)
        out << "  command word shown on line " << line << "\n";
    return out.str();
}

std::string pageWithBody(const std::string& body)
{
    return "<html>\r\n<head>\r\n<title>x.guide - Main</title>\r\n</head>\r\n<body>\r\n<pre>\r\n"
           "<!-- Start actual data -->\r\n"
        + body + "<!-- End actual data -->\r\n</pre>\r\n</body>\r\n</html>\r\n";
}

struct PageCase {
    const char* name;
    const char* body; // lines ended by CR LF; the first is page line 8
    const char* reading;
};

// Makes a failure name the row instead of dumping the struct's bytes.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

class PageReader : public ::testing::TestWithParam<PageCase> { };

TEST_P(PageReader, ReaderSeesTheseWordsAndButtons)
{
    // "0003.html" is the page's own name, expected wherever a button's URL names no file.
    EXPECT_EQ(describe(readPage(pageWithBody(GetParam().body), "0003.html")), GetParam().reading);
}

// In the unclosed value row, onclick runs on to the quote meant to open value, so it holds
// `window.location.href='' value=`. The empty URL leads to 0003.html, and with no value attribute
// left the label is empty. In the row before the alert, the literal is split after \xA4 because
// the b that follows would be read as another hex digit.
const PageCase kPageCases[] = {
    { "TagsAreStrippedAndEntitiesDecoded",
      "<b>Bold</b> a &lt;b&gt; &amp; c&nbsp;d Bob&acute;s &#65;&#x42; &bogus; 5 < 6\r\n<!-- note "
      "--><i>x</i>\r\n",
      "Bold a <b> & c d Bob\xB4s AB &bogus; 5 < 6 x\n" },
    { "ButtonsShowTheirValueWhereTheyStand",
      "See <!-- \xA4"
      "b\xA4 --><input class=\"button2\" type=\"button\" "
      "onclick=\"window.location.href='0005.html#12'\" value=\"&nbsp;Two&nbsp;words\">. end\r\n",
      "See Two words. end\n  [\xA0Two\xA0words] line 8 0005.html#12\n" },
    { "AlertButtonsShowTheirLabelAndLeadNowhere",
      "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [x]- is not "
      "supported\\nSeems to be external.');\" value=\"Go\">\r\n",
      "Go\n  [Go] line 8 alert\n" },
    { "UnclosedValueSwallowsWhatABrowserSwallows",
      "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='' value=\"&nbsp;\">x. "
      "<input type=\"button\" onclick=\"window.location.href='0002.html'\" value=\"Author\">\r\n",
      "x. Author\n  [] line 8 0003.html\n  [Author] line 8 0002.html\n" },
    { "LinksAndScriptsAndAnchorLines",
      "<a name=\"3\"></a>\r\n<script language=\"javascript\">document.title = \"x\";</script>\r\n"
      "<a href=\"http://x/pub\">http://x/pub</a> <a href=\"0004.html#2\">Next <b>one</b></a>\r\n",
      "http://x/pub Next one\n  [http://x/pub] line 10 external\n  [Next one] line 10 0004.html#2\n" },
    { "RawMarkupAndCommandWordsAreFoundPerLine",
      "a @{\"Go\" LINK about} and @{b}\r\n<b>@remark</b> x\r\n @toc\r\n",
      "a @{\"Go\" LINK about} and @{b} @remark x @toc\n  @{ shown on line 8\n  command word shown on line "
      "9\n" },
};

INSTANTIATE_TEST_SUITE_P(Pages, PageReader, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return std::string(info.param.name);
                         });

// Builds its own page without pageWithBody(), so that text stands both before and after the
// markers.
TEST(PageReader, BodyIsOnlyWhatStandsBetweenTheDataMarkers)
{
    const PageText page
        = readPage("<title>t &amp; u</title>\r\nhead\r\n<!-- Start actual data -->\r\nbody\r\n"
                   "<!-- End actual data -->\r\nfoot\r\n",
                   "0001.html");
    EXPECT_EQ(page.title, "t & u");
    EXPECT_EQ(page.firstBodyLine, 4);
    EXPECT_EQ(describe(page), "body\n");
    EXPECT_TRUE(readPage("no markers\r\n", "0001.html").words.empty());
}

} // namespace
} // namespace tessarine::reading
