#include "search.h"

#include "linereader.h"
#include "pagesetfixture.h"
#include "searchpage.h"

#include <gtest/gtest.h>


namespace tessarine::searchexport {
namespace {

namespace fs = std::filesystem;
using testing::FixturePage;
using testing::PageSetFixture;

const std::string kMark = "<font color=\"yellow\">";
const std::string kUnmark = "</font>";

std::string marked(const std::string& word)
{
    return kMark + word + kUnmark;
}

// A guide whose name holds a dash, with the word at the start and the end of lines, three times in a
// line, next to "|", in capitals, inside a button's markup and beside formatting tags.
std::vector<FixturePage> windowPages()
{
    return {
        {"Introduction",
         {"Window is a window and a window", "The window, the window and the window.",
          "Press | to open the window here", "  window at the start", "at the end a window ", "nothing here"}},
        {"Links - more",
         {"See <!-- \xA4" "b\xA4 --><input class=\"button2\" type=\"button\" "
          "onclick=\"window.location.href='0001.html'\" value=\"Intro\"> for more.",
          "<b>Window</b> title", "Raw data follows"}},
        {"The \"\"quoted\"\" node", {"a WINDOW in capitals"}},
    };
}

struct ExpectedHit {
    std::int32_t page;
    std::string nodeTitle;
    std::string line;
};

// The summary line's " hits in 12ms" becomes " hits in #ms".
std::string maskMilliseconds(std::string line)
{
    constexpr std::string_view kBefore = " hits in ";
    const std::size_t at = line.find(kBefore);
    if (at == std::string::npos)
        return line;
    const std::size_t digits = at + kBefore.size();
    const std::size_t end = line.find_first_not_of("0123456789", digits);
    if (end != std::string::npos && end > digits && line.compare(end, 2, "ms") == 0)
        line.replace(digits, end - digits, "#");
    return line;
}

// The lines of a file as the program reads them: ended by LF, CR or CR LF.
std::vector<std::string> linesAsRead(const fs::path& path)
{
    std::vector<std::string> lines;
    convert::LineReader reader(path);
    std::string line;
    do {
        reader.readBytes(line);
        lines.push_back(line);
    } while (!reader.atEnd());
    return lines;
}

std::vector<std::string> expectedSearchPage(const PageSetFixture& fixture, const std::string& summaryTerm,
                                            std::int64_t hitCount, const std::vector<ExpectedHit>& hits,
                                            const std::string& notes = "")
{
    std::vector<std::string> lines = {
        "<html>",
        "<head>",
        "<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>",
        "<link href=\"guide.css\" rel=\"stylesheet\" type=\"text/css\">",
        "<style>",
    };
    for (const std::string& line : linesAsRead(fs::path(TESSARINE_DATA_DIR) / "guide.css"))
        lines.push_back(line);
    for (const char* line : {"</style>", "<title>Search results...</title>", "</head>", "<body>", "<pre>"})
        lines.emplace_back(line);
    lines.push_back("<i>Searched for: '" + summaryTerm + "' - " + std::to_string(hitCount) + " hits in #ms" + notes
                    + " </i><br><hr width=\"99%\" noshade><br>");
    for (const ExpectedHit& hit : hits) {
        const std::string path = fixture.pagePath(hit.page);
        lines.push_back("<b><a href='" + path + "'>" + hit.nodeTitle + "</a></b>");
        lines.push_back("<i><b>" + hit.line + "</i></b>");
        lines.push_back("<font color=\"#666666\"> - in file '" + path + "'</font>");
        lines.emplace_back("<br>");
        lines.emplace_back("<br>");
    }
    for (const char* line : {"</pre>", "</body>", "</html>"})
        lines.emplace_back(line);
    return lines;
}

std::vector<std::string> maskedLines(const fs::path& page)
{
    std::vector<std::string> lines = testing::fileLines(page);
    for (std::string& line : lines)
        line = maskMilliseconds(line);
    return lines;
}

struct SearchPageCase {
    const char* name;
    const char* typed;
    bool exact;
    const char* summaryTerm;
    std::int64_t hitCount;
    std::vector<ExpectedHit> hits;
};

class SearchPageTest : public ::testing::TestWithParam<SearchPageCase> {};

TEST_P(SearchPageTest, WritesTheHitsOfEveryPageHighlighted)
{
    const SearchPageCase& param = GetParam();
    PageSetFixture fixture("my-guide.guide", windowPages());
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide,
                                         {prepareSearchTerm(convert::fromUtf8(param.typed), param.exact), param.exact, {}, {}},
                                         hits, fixture.ui);

    const fs::path workFolder = convert::toPath(fixture.program.WorkFolder);
    EXPECT_EQ(outcome.SearchPage, convert::fromPath(workFolder / "Tessarine_search.html"));
    EXPECT_EQ(outcome.hitCount, param.hitCount);
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_EQ(maskedLines(workFolder / "Tessarine_search.html"),
              expectedSearchPage(fixture, param.summaryTerm, param.hitCount, param.hits));
    EXPECT_EQ(testing::readBytes(workFolder / "guide.css"),
              testing::readBytes(fs::path(TESSARINE_DATA_DIR) / "guide.css"));
}

const std::string kButtonLine = "see <!-- \xA4" "b\xA4 --><input class=\"button2\" type=\"button\" onclick=\""
    + marked("window") + ".location.href='0001.html'\" value=\"intro\"> for more.";

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPageTest,
    ::testing::Values(
        // Inside words too, in button markup, three times in a line; the title keeps its " - ".
        SearchPageCase{"exactOff", "  Window ", false, "window", 8,
                       {{1, "Introduction", marked("window") + " is a " + marked("window") + " and a " + marked("window")},
                        {1, "Introduction",
                         "the " + marked("window") + ", the " + marked("window") + " and the " + marked("window") + "."},
                        {1, "Introduction", "press | to open the " + marked("window") + " here"},
                        {1, "Introduction", marked("window") + " at the start"},
                        {1, "Introduction", "at the end a " + marked("window")},
                        {2, "Links - more", kButtonLine},
                        {2, "Links - more", marked("window") + "  title"},
                        {3, "The \"quoted\" node", "a " + marked("window") + " in capitals"}}},
        // Only between blanks as stored; at the start and the end of a trimmed line by steps of their own.
        SearchPageCase{"exactOn", "window", true, "window", 7,
                       {{1, "Introduction", marked("window") + " is a " + marked("window") + " and a " + marked("window")},
                        {1, "Introduction", "the window, the " + marked("window") + " and the window."},
                        {1, "Introduction", "press | to open the " + marked("window") + " here"},
                        {1, "Introduction", marked("window") + " at the start"},
                        {1, "Introduction", "at the end a " + marked("window")},
                        {2, "Links - more", marked("window") + "  title"},
                        {3, "The \"quoted\" node", "a " + marked("window") + " in capitals"}}},
        SearchPageCase{"exactOnWithCapitalsFindsButDoesNotMark", " Window", true, "Window", 7,
                       {{1, "Introduction", "window is a window and a window"},
                        {1, "Introduction", "the window, the window and the window."},
                        {1, "Introduction", "press | to open the window here"},
                        {1, "Introduction", "window at the start"},
                        {1, "Introduction", "at the end a window"},
                        {2, "Links - more", "window  title"},
                        {3, "The \"quoted\" node", "a window in capitals"}}},
        SearchPageCase{"markerLinesAreNotSearched", "DATA", false, "data", 1,
                       {{2, "Links - more", "raw " + marked("data") + " follows"}}}),
    [](const ::testing::TestParamInfo<SearchPageCase>& info) { return std::string(info.param.name); });

TEST(Search, KeepsPathLineAndTitleOfEachHitApart)
{
    PageSetFixture fixture("my-guide.guide", windowPages());
    SearchHitList hits;
    Search(fixture.program, fixture.guide, {u"|", false, {}, {}}, hits, fixture.ui);
    ASSERT_EQ(hits.count(), 1);
    EXPECT_EQ(hits.hits()[0].pagePath, convert::fromUtf8(fixture.pagePath(1)));
    EXPECT_EQ(hits.hits()[0].line, u"Press | to open the window here");
    EXPECT_EQ(hits.hits()[0].title, u"my-guide.guide - Introduction");
}

struct NoHitCase {
    const char* name;
    const char16_t* typed;
    bool exact;
    const char16_t* message;
};

class SearchWithoutHits : public ::testing::TestWithParam<NoHitCase> {};

TEST_P(SearchWithoutHits, SaysSoAndWritesNoPage)
{
    PageSetFixture fixture("my-guide.guide", windowPages());
    SearchHitList hits;
    hits.add({u"old", u"old", u"old"});
    const SearchOutcome outcome = Search(fixture.program, fixture.guide,
                                         {prepareSearchTerm(GetParam().typed, GetParam().exact), GetParam().exact, {}, {}},
                                         hits, fixture.ui);
    EXPECT_TRUE(outcome.SearchPage.empty());
    EXPECT_EQ(hits.count(), 0);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Info");
    EXPECT_EQ(fixture.ui.messages[0].text, GetParam().message);
    EXPECT_TRUE(fs::is_empty(convert::toPath(fixture.program.WorkFolder)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchWithoutHits,
    ::testing::Values(NoHitCase{"unknownWord", u"Zebra", false, u"No hits for the word: zebra"},
                      NoHitCase{"exactTermKeepsItsBlanks", u" Zebra ", true, u"No hits for the word:  Zebra "},
                      NoHitCase{"onlyBlanks", u"   ", false, u"No hits for the word: "},
                      // The start of a line has no blank before the word.
                      NoHitCase{"exactWordAtLineStart", u"raw", true, u"No hits for the word:  raw "}),
    [](const ::testing::TestParamInfo<NoHitCase>& info) { return std::string(info.param.name); });

TEST(Search, GoesPastAnUnreadablePageAndSaysSo)
{
    PageSetFixture fixture("guide.guide", {{"one", {"alpha"}}, {"two", {"alpha beta"}}, {"three", {"alpha"}}});
    fs::remove(fixture.pageSetFolder() / "0002.html");
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide, {u"alpha", false, {}, {}}, hits, fixture.ui);
    EXPECT_EQ(outcome.hitCount, 2);
    EXPECT_EQ(outcome.unreadablePages, 1);
    const std::vector<std::string> page = maskedLines(convert::toPath(outcome.SearchPage));
    EXPECT_NE(std::find(page.begin(), page.end(),
                        "<i>Searched for: 'alpha' - 2 hits in #ms (1 page could not be read) </i><br><hr "
                        "width=\"99%\" noshade><br>"),
              page.end());

    fs::remove(fixture.pageSetFolder() / "0001.html");
    fs::remove(fixture.pageSetFolder() / "0003.html");
    Search(fixture.program, fixture.guide, {u"alpha", false, {}, {}}, hits, fixture.ui);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].text, u"No hits for the word: alpha\n\n3 of 3 pages could not be read.");
}

TEST(Search, CountsHitsBeyondTheListAndListsTheFirstOnes)
{
    const std::int32_t lines = SearchHitList::kSlots + 2;
    PageSetFixture fixture("guide.guide", {{"many", std::vector<std::string>(static_cast<std::size_t>(lines), "x")}});
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide, {u"x", false, {}, {}}, hits, fixture.ui);
    EXPECT_EQ(outcome.hitCount, lines);
    EXPECT_EQ(hits.count(), 50001);
    EXPECT_TRUE(outcome.hitListFull);
    const std::vector<std::string> page = maskedLines(convert::toPath(outcome.SearchPage));
    ASSERT_GT(page.size(), 60U);
    const auto summary = std::find_if(page.begin(), page.end(),
                                      [](const std::string& line) { return line.rfind("<i>Searched", 0) == 0; });
    ASSERT_NE(summary, page.end());
    EXPECT_EQ(*summary, "<i>Searched for: 'x' - 50003 hits in #ms (only the first 50001 hits are listed) "
                        "</i><br><hr width=\"99%\" noshade><br>");
    EXPECT_EQ(page.end() - summary, 1 + 5 * 50001 + 3);
}

// Pages are read on two threads, far more of them than may wait to be listed: the hits are still
// listed in page order up to the last slot, an unreadable page among them is counted, and the hits
// beyond the list are counted too.
TEST(Search, ListsTheFirstHitsInPageOrderAcrossManyPages)
{
    constexpr int kPages = 300;
    constexpr int kLinesPerPage = 200;
    std::vector<FixturePage> pages;
    for (int page = 1; page <= kPages; ++page)
        pages.push_back({"p" + std::to_string(page), std::vector<std::string>(kLinesPerPage, "x " + std::to_string(page))});
    PageSetFixture fixture("guide.guide", pages);
    fs::remove(fixture.pageSetFolder() / PageSetFixture::pageName(100));
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide, {u"x", false, {}, {}}, hits, fixture.ui);

    EXPECT_EQ(outcome.hitCount, (kPages - 1) * kLinesPerPage);
    EXPECT_EQ(outcome.unreadablePages, 1);
    EXPECT_TRUE(outcome.hitListFull);
    ASSERT_EQ(hits.count(), SearchHitList::kSlots);
    // 250 readable pages fill 50000 slots (page 100 is missing); the last slot takes page 252's first.
    std::size_t at = 0;
    for (int page = 1; page <= 252; ++page) {
        if (page == 100)
            continue;
        for (int line = 0; line < (page == 252 ? 1 : kLinesPerPage); ++line, ++at) {
            ASSERT_EQ(hits.hits()[at].pagePath, convert::fromUtf8(fixture.pagePath(page))) << at;
            ASSERT_EQ(hits.hits()[at].line, convert::fromUtf8("x " + std::to_string(page))) << at;
        }
    }
}

TEST(Search, ReportsAPageThatCannotBeWritten)
{
    PageSetFixture fixture("guide.guide", {{"one", {"alpha"}}});
    SearchHitList hits;
    const Text folder = fixture.root.text() + u"missing/";
    const SearchOutcome outcome = Search(fixture.program, fixture.guide, {u"alpha", false, folder, u"s.html"}, hits,
                                         fixture.ui);
    EXPECT_TRUE(outcome.SearchPage.empty());
    EXPECT_EQ(outcome.hitCount, 1);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Error!");
    EXPECT_EQ(fixture.ui.messages[0].text,
              u"The search found 1 hits, but the page of results could not be written:\n" + folder + u"s.html");
}

TEST(Search, WritesThePageWithoutStyleWhenTheStylesheetIsMissing)
{
    PageSetFixture fixture("guide.guide", {{"one", {"alpha"}}});
    fixture.program.DataFolder = fixture.root.text() + u"nodata/";
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide, {u"alpha", false, {}, {}}, hits, fixture.ui);
    EXPECT_TRUE(outcome.stylesheetMissing);
    EXPECT_TRUE(fixture.ui.messages.empty());
    const std::vector<std::string> page = maskedLines(convert::toPath(outcome.SearchPage));
    ASSERT_GE(page.size(), 12U);
    EXPECT_EQ(page[4], "<style>");
    EXPECT_EQ(page[5], "</style>");
    EXPECT_EQ(page[10], "<i>Searched for: 'alpha' - 1 hits in #ms (the stylesheet guide.css could not be read) "
                        "</i><br><hr width=\"99%\" noshade><br>");
}

TEST(Search, LineOfNearMissesOfALongTermIsSearchedInLinearTime)
{
    const std::string nearMisses(200000, 'a');
    PageSetFixture fixture("guide.guide", {{"one", {nearMisses, nearMisses + "b"}}});
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide,
                                         {Text(2000, u'A') + u"b", false, {}, {}}, hits, fixture.ui);
    EXPECT_EQ(outcome.hitCount, 1);
}

TEST(Search, PreparesTheTermAsTheSearchBoxDoes)
{
    EXPECT_EQ(prepareSearchTerm(u"  Disk  ", true), u" Disk ");
    EXPECT_EQ(prepareSearchTerm(u"  Disk  ", false), u"disk");
    EXPECT_EQ(prepareSearchTerm(u"\tDisk", false), u"\tdisk");
}

struct HighlightCase {
    const char* name;
    const char16_t* line;
    const char16_t* term;
    bool exact;
    const char16_t* highlighted;
};

class HitLineHighlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(HitLineHighlight, MarksTheTermInTheLoweredLine)
{
    EXPECT_EQ(highlightHitLine(GetParam().line, GetParam().term, GetParam().exact), GetParam().highlighted);
}

#define MARK(word) u"<font color=\"yellow\">" word u"</font>"

INSTANTIATE_TEST_SUITE_P(
    Cases, HitLineHighlight,
    ::testing::Values(
        HighlightCase{"insideWords", u"Concatenate CAT", u"cat", false, u"con" MARK(u"cat") u"enate " MARK(u"cat")},
        // The start-of-line step marks every "term + blank" of the line, also at the end of a word.
        HighlightCase{"exactAtStartMarksEveryWordEnd", u"cat concat dog", u" cat ", true,
                      MARK(u"cat") u" con" MARK(u"cat") u" dog"},
        HighlightCase{"exactAtEndMarksEveryWordStart", u"dog catalog cat", u" cat ", true,
                      u"dog " MARK(u"cat") u"alog " MARK(u"cat")},
        HighlightCase{"exactLineIsTheWord", u"Cat", u" cat ", true, u"cat"},
        HighlightCase{"emptyTerm", u"Line", u"", false, u"line"}),
    [](const ::testing::TestParamInfo<HighlightCase>& info) { return std::string(info.param.name); });

TEST(Search, NodeTitleDropsTheGuideNameOnly)
{
    EXPECT_EQ(nodeTitleOfHit(u"my-guide.guide - Introduction", u"my-guide.guide"), u"Introduction");
    EXPECT_EQ(nodeTitleOfHit(u"a b.guide - x - y ", u"a  b.guide"), u"x - y");
    EXPECT_EQ(nodeTitleOfHit(u"other - Intro", u"my.guide"), u"other - Intro");
}

TEST(Search, LinksToPagesWhosePathWouldBreakTheAddress)
{
    EXPECT_EQ(pageLinkTarget(u"/home/ann/x_HTML/0001.html"), u"/home/ann/x_HTML/0001.html");
    EXPECT_EQ(pageLinkTarget(u"/a/Bob's #1 100%?_HTML/0001.html"), u"/a/Bob%27s%20%231%20100%25%3F_HTML/0001.html");
    EXPECT_EQ(pageLinkTarget(u"/a/K\u00E4se_HTML/0001.html"), u"/a/K%C3%A4se_HTML/0001.html");
    EXPECT_EQ(htmlText(u"/a/Q&A <1>/x"), u"/a/Q&amp;A &lt;1&gt;/x");
}

} // namespace
} // namespace tessarine::searchexport
