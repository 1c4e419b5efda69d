/*
 * Checks a full-text search over a guide's pages, from the typed term to the results page it
 * writes. The search tests build a page set on disk, run Search on it and compare the outcome, hit
 * list, recorded messages and written lines with what they expect. The expected page is built here
 * line by line, with the elapsed time masked because it differs between runs. Other tests give the
 * helpers for terms, highlights, links and titles their input directly.
 */
#include "base/linereader.h"
#include "pagesetfixture.h"
#include "search_export/search.h"
#include "search_export/searchpage.h"

#include <gtest/gtest.h>

namespace tessarine::searchexport {
namespace {

namespace fs = std::filesystem;
using testing::FixturePage;
using testing::PageSetFixture;

// A literal of its own, so a change to the highlight's markup makes the expected pages differ.
// MARK holds the same markup for UTF-16 text, and the two must change together.
const std::string kMark = "<mark style=\"background-color:#ffc940;color:#000000\">";
const std::string kUnmark = "</mark>";

std::string marked(const std::string& word)
{
    return kMark + word + kUnmark;
}

// A guide whose name holds a dash, with the word at the start and the end of lines, three times in a
// line, next to punctuation and "|", in capitals, inside a button's markup and between formatting tags.
std::vector<FixturePage> windowPages()
{
    // The literal is broken after the first \xA4 because a hexadecimal escape takes in every hex
    // digit that follows, and b is one. The doubled quotes in the third title come out as single
    // ones in the results.
    return {
        { "Introduction",
          { "Window is a window and a window", "The window, the window and the window.",
            "Press | to open the window here", "  window at the start", "at the end a window ",
            "nothing here" } },
        { "Links - more",
          { "See <!-- \xA4"
            "b\xA4 --><input class=\"button2\" type=\"button\" "
            "onclick=\"window.location.href='0001.html'\" value=\"Intro\"> for more.",
            "<b>Window</b> title", "Raw data follows" } },
        { "The \"\"quoted\"\" node", { "a WINDOW in capitals" } },
    };
}

// One entry of the results page. page and lineNumber count from 1, and line is already highlighted
// HTML that goes into the expected page unchanged.
struct ExpectedHit {
    std::int32_t page;
    std::string nodeTitle;
    std::int32_t lineNumber;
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
    // The test for npos has to come first, since compare throws when its position lies past the
    // end. With " hits in 12ms", digits points at the 1 and end at the m; without a number, or
    // without ms right after it, the line stays as it is.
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
    // The body runs before the end is tested, so even an empty file gives one line.
    do {
        reader.readBytes(line);
        lines.push_back(line);
    } while (!reader.atEnd());
    return lines;
}

// Builds the page in the order it is written: head, stylesheet, summary, hits, closing tags.
// Callers compare whole vectors, so one missing or extra line fails the test.
std::vector<std::string> expectedSearchPage(const PageSetFixture& fixture, const std::string& summaryTerm,
                                            std::int64_t hitCount, const std::vector<ExpectedHit>& hits,
                                            const std::string& query = "")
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
    for (const char* line : { "</style>", "<title>Search results...</title>", "</head>", "<body>", "<pre>" })
        lines.emplace_back(line);
    // The # is what maskMilliseconds leaves, so this line equals a written one only after masking.
    lines.push_back("<i>Searched for: '" + summaryTerm + "' - " + std::to_string(hitCount)
                    + " hits in #ms </i><br><hr width=\"99%\" noshade><br>");
    // Five lines for each hit: link, highlighted text, path and two breaks.
    // CountsHitsBeyondTheListAndListsTheFirstOnes relies on the same five when it works out a
    // page's length.
    for (const ExpectedHit& hit : hits) {
        const std::string path = fixture.pagePath(hit.page);
        lines.push_back("<b><a href='" + path + "?line=" + std::to_string(hit.lineNumber) + query + "'>"
                        + hit.nodeTitle + "</a></b>");
        lines.push_back("<i><b>" + hit.line + "</i></b>");
        lines.push_back("<font color=\"#666666\"> - in file '" + path + "'</font>");
        lines.emplace_back("<br>");
        lines.emplace_back("<br>");
    }
    for (const char* line : { "</pre>", "</body>", "</html>" })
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
    // Becomes part of the test's name, so it must be unique within the suite and hold only ASCII
    // letters, digits and underscores.
    const char* name;
    const char* typed;
    bool exact;
    // The term as the summary shows it, without surrounding blanks: "  Window " becomes window in
    // a plain search, while " Window" under exact keeps its capital.
    const char* summaryTerm;
    const char* query; // what the links add after the line number
    std::vector<ExpectedHit> hits;
};

class SearchPageTest : public ::testing::TestWithParam<SearchPageCase> { };

TEST_P(SearchPageTest, WritesTheHitsOfEveryPageHighlighted)
{
    const SearchPageCase& param = GetParam();
    PageSetFixture fixture("my-guide.guide", windowPages());
    SearchHitList hits;
    // The two empty members leave folder and file name to Search, and the checks below show where
    // the page then lands. ReportsAPageThatCannotBeWritten fills them in.
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide,
                 { prepareSearchTerm(convert::fromUtf8(param.typed), param.exact), param.exact, {}, {} },
                 hits, fixture.ui);

    const fs::path workFolder = convert::toPath(fixture.program.WorkFolder);
    EXPECT_EQ(outcome.SearchPage, convert::fromPath(workFolder / "Tessarine_search.html"));
    // Lines are counted, not matches: in the plain case the first line of page 1 has three
    // highlights and still adds one, so its seven entries make a count of 7.
    const auto hitCount = static_cast<std::int64_t>(param.hits.size());
    EXPECT_EQ(outcome.hitCount, hitCount);
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_EQ(maskedLines(workFolder / "Tessarine_search.html"),
              expectedSearchPage(fixture, param.summaryTerm, hitCount, param.hits, param.query));
    // The page's head links to guide.css by its bare name, so an exact copy must lie beside the
    // page.
    EXPECT_EQ(testing::readBytes(workFolder / "guide.css"),
              testing::readBytes(fs::path(TESSARINE_DATA_DIR) / "guide.css"));
}

// The first line of page 1 shows the two modes: a plain search highlights all three words, exact
// only the two in small letters, because the capital W no longer fits. For a button, the label
// alone stands in the line, which gives "See Intro for more."
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPageTest,
    ::testing::Values(
        // Inside words too and in any case, three times in a line, in the case the line has; never
        // in the button's markup (its script says "window.location"); the title keeps its " - ".
        SearchPageCase { "plain",
                         "  Window ",
                         false,
                         "window",
                         "&term=window&exact=0",
                         { { 1, "Introduction", 1,
                             marked("Window") + " is a " + marked("window") + " and a " + marked("window") },
                           { 1, "Introduction", 2,
                             "The " + marked("window") + ", the " + marked("window") + " and the "
                                 + marked("window") + "." },
                           { 1, "Introduction", 3, "Press | to open the " + marked("window") + " here" },
                           { 1, "Introduction", 4, marked("window") + " at the start" },
                           { 1, "Introduction", 5, "at the end a " + marked("window") },
                           { 2, "Links - more", 2, marked("Window") + " title" },
                           { 3, "The \"quoted\" node", 1, "a " + marked("WINDOW") + " in capitals" } } },
        // A whole word with its case: beside punctuation and at either end of a line, not in capitals.
        SearchPageCase {
            "exact",
            "window",
            true,
            "window",
            "&term=window&exact=1",
            { { 1, "Introduction", 1, "Window is a " + marked("window") + " and a " + marked("window") },
              { 1, "Introduction", 2,
                "The " + marked("window") + ", the " + marked("window") + " and the " + marked("window")
                    + "." },
              { 1, "Introduction", 3, "Press | to open the " + marked("window") + " here" },
              { 1, "Introduction", 4, marked("window") + " at the start" },
              { 1, "Introduction", 5, "at the end a " + marked("window") } } },
        SearchPageCase { "exactWithCapitals",
                         " Window",
                         true,
                         "Window",
                         "&term=Window&exact=1",
                         { { 1, "Introduction", 1, marked("Window") + " is a window and a window" },
                           { 2, "Links - more", 2, marked("Window") + " title" } } },
        SearchPageCase { "buttonLabel",
                         "intro",
                         false,
                         "intro",
                         "&term=intro&exact=0",
                         { { 2, "Links - more", 1, "See " + marked("Intro") + " for more." } } },
        SearchPageCase { "markerLinesAreNotSearched",
                         "DATA",
                         false,
                         "data",
                         "&term=data&exact=0",
                         { { 2, "Links - more", 3, "Raw " + marked("data") + " follows" } } }),
    [](const ::testing::TestParamInfo<SearchPageCase>& info) { return std::string(info.param.name); });

// What a search finds in a line, for the cases readers meet: the line as it stands in the page, the
// term as typed, and the text of the hit as the results page lists it ("" for no hit).
struct FindCase {
    const char* name;
    // Bytes of the page itself, one for each character: \xE4 is a whole letter here, while typed
    // and hitLine are UTF-8 and need two bytes for it.
    const char* pageLine;
    const char* typed;
    bool exact;
    const char* hitLine;
};

class SearchFinds : public ::testing::TestWithParam<FindCase> { };

TEST_P(SearchFinds, TheTextAReaderSees)
{
    const FindCase& param = GetParam();
    PageSetFixture fixture("guide.guide", { { "one", { param.pageLine } } });
    SearchHitList hits;
    Search(fixture.program, fixture.guide,
           { prepareSearchTerm(convert::fromUtf8(param.typed), param.exact), param.exact, {}, {} }, hits,
           fixture.ui);
    if (*param.hitLine == '\0') {
        EXPECT_EQ(hits.count(), 0);
        return;
    }
    // ASSERT, because the checks below read the first hit and must not run on an empty list.
    ASSERT_EQ(hits.count(), 1);
    EXPECT_EQ(convert::toUtf8(hits.hits()[0].line), param.hitLine);
    EXPECT_EQ(hits.hits()[0].lineNumber, 1);
}

// The cases keep pointers into this string, so it has to outlive them and stay unchanged. The
// blanks at both ends of the first label add to those in the text, which is why the expected line
// has two blanks before Disk and two after Tools.
const std::string kTwoButtons
    = "Read <!-- \xA4"
      "b\xA4 --><input class=\"button2\" type=\"button\" "
      "onclick=\"window.location.href='0002.html'\" value=\"&nbsp;Disk&nbsp;Tools&nbsp;\"> or <!-- \xA4"
      "b\xA4 --><input "
      "class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [x]- is not found!');\" "
      "value=\"Missing\">.";

// Matching works on the text after tags are dropped and entities decoded. Bold Disk followed
// directly by Tools therefore reads DiskTools and holds no whole word Disk, while a colon after
// the closing tag makes it one. Under exact an accented letter counts as part of a word, so Disk
// is not found in Diskm\xE4ngel.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFinds,
    ::testing::Values(
        FindCase { "plainInsideAWord", "Diskettes and disks", "DISK", false, "Diskettes and disks" },
        FindCase { "exactWholeWord", "Diskettes and Disk", "Disk", true, "Diskettes and Disk" },
        FindCase { "exactNotInsideAWord", "Diskettes and Disks", "Disk", true, "" },
        FindCase { "exactKeepsCase", "the disk drive", "Disk", true, "" },
        FindCase { "exactBesidePunctuation", "(Disk), \"Disk\" or Disk.", "Disk", true,
                   "(Disk), \"Disk\" or Disk." },
        FindCase { "exactAtTheStartOfALine", "Disk first", "Disk", true, "Disk first" },
        FindCase { "exactBetweenTags", "<b>Disk</b>: <i>Tools</i>", "Disk", true, "Disk: Tools" },
        FindCase { "tagsJoinWhatTheyPart", "<b>Disk</b>Tools", "Disk", true, "" },
        FindCase { "exactWordOfSeveral", "see the Disk Tools page", "Disk Tools", true,
                   "see the Disk Tools page" },
        FindCase { "exactAccentedLetterIsPartOfAWord", "Diskm\xE4ngel", "Disk", true, "" },
        FindCase { "wordOfAMultiWordLabel", kTwoButtons.c_str(), "Tools", true,
                   "Read  Disk Tools  or Missing." },
        FindCase { "labelWordsWithTheirBlank", kTwoButtons.c_str(), "disk tools", false,
                   "Read  Disk Tools  or Missing." },
        FindCase { "labelOfAnUnresolvedLink", kTwoButtons.c_str(), "missing", false,
                   "Read  Disk Tools  or Missing." },
        FindCase { "buttonScriptNeverFound", kTwoButtons.c_str(), "location", false, "" },
        FindCase { "buttonMarkupNeverFound", kTwoButtons.c_str(), "button2", false, "" },
        FindCase { "alertTextNeverFound", kTwoButtons.c_str(), "not found", false, "" },
        FindCase { "commentNeverFound", kTwoButtons.c_str(),
                   "\xC2\xA4"
                   "b",
                   false, "" },
        FindCase { "linkAddressNeverFound", "<a href=\"http://example.org/x\">the site</a>", "example", false,
                   "" },
        FindCase { "linkTextFound", "<a href=\"http://example.org/x\">the site</a>", "site", true,
                   "the site" },
        FindCase { "titleScriptNeverFound",
                   "<script language=\"javascript\">document.title = \"Intro\";</script>", "document", false,
                   "" },
        FindCase { "escapedCharactersAsShown", "if a &lt; b &amp;&amp; c", "< b &&", false, "if a < b && c" },
        FindCase { "accentedEntityAsShown", "caf&eacute; &#233;t&#xE9;", "\xC3\xA9t\xC3\xA9", true,
                   "caf\xC3\xA9 \xC3\xA9t\xC3\xA9" },
        FindCase { "tagNamesNeverFound", "<font color=white>plain</font>", "font", false, "" }),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// The bar is in one line of windowPages and must come back inside the line's text, apart from path
// and title. The hit's title still starts with the guide's name, which nodeTitleOfHit takes off.
TEST(Search, KeepsPathLineAndTitleOfEachHitApart)
{
    PageSetFixture fixture("my-guide.guide", windowPages());
    SearchHitList hits;
    Search(fixture.program, fixture.guide, { u"|", false, {}, {} }, hits, fixture.ui);
    ASSERT_EQ(hits.count(), 1);
    EXPECT_EQ(hits.hits()[0].pagePath, convert::fromUtf8(fixture.pagePath(1)));
    EXPECT_EQ(hits.hits()[0].line, u"Press | to open the window here");
    EXPECT_EQ(hits.hits()[0].title, u"my-guide.guide - Introduction");
    EXPECT_EQ(hits.hits()[0].lineNumber, 3);
}

struct NoHitCase {
    const char* name;
    const char16_t* typed;
    bool exact;
    // Shows the term as prepared. Under exact its framing blanks appear, so raw has two blanks
    // before it, one from the message and one from the term, and one after it.
    const char16_t* message;
};

class SearchWithoutHits : public ::testing::TestWithParam<NoHitCase> { };

TEST_P(SearchWithoutHits, SaysSoAndWritesNoPage)
{
    PageSetFixture fixture("my-guide.guide", windowPages());
    SearchHitList hits;
    // Stands for an earlier search's result: the count of 0 below comes out only if Search empties
    // the list even when it finds nothing.
    hits.add({ u"old", u"old", u"old" });
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide,
                 { prepareSearchTerm(GetParam().typed, GetParam().exact), GetParam().exact, {}, {} }, hits,
                 fixture.ui);
    EXPECT_TRUE(outcome.SearchPage.empty());
    EXPECT_EQ(hits.count(), 0);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Info");
    EXPECT_EQ(fixture.ui.messages[0].text, GetParam().message);
    EXPECT_TRUE(fs::is_empty(convert::toPath(fixture.program.WorkFolder)));
}

// Three blanks prepare to an empty term, which matches nothing rather than everything. Under
// exact, raw fails because the page has Raw, and Win because it occurs only inside longer words.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchWithoutHits,
    ::testing::Values(NoHitCase { "unknownWord", u"Zebra", false, u"No hits for the word: zebra" },
                      NoHitCase { "exactTermKeepsItsBlanks", u" Zebra ", true,
                                  u"No hits for the word:  Zebra " },
                      NoHitCase { "onlyBlanks", u"   ", false, u"No hits for the word: " },
                      NoHitCase { "exactKeepsCase", u"raw", true, u"No hits for the word:  raw " },
                      NoHitCase { "exactFindsNoPartOfAWord", u"Win", true, u"No hits for the word:  Win " },
                      NoHitCase { "markupIsNoText", u"onclick", false, u"No hits for the word: onclick" }),
    [](const ::testing::TestParamInfo<NoHitCase>& info) { return std::string(info.param.name); });

TEST(Search, GoesPastAnUnreadablePageAndSaysSo)
{
    PageSetFixture fixture("guide.guide",
                           { { "one", { "alpha" } }, { "two", { "alpha beta" } }, { "three", { "alpha" } } });
    // This page holds alpha too, so a count of 2 shows that it was left out and that the page
    // after it was still searched.
    fs::remove(fixture.pageSetFolder() / "0002.html");
    SearchHitList hits;
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide, { u"alpha", false, {}, {} }, hits, fixture.ui);
    EXPECT_EQ(outcome.hitCount, 2);
    EXPECT_EQ(outcome.unreadablePages, 1);
    const std::vector<std::string> page = maskedLines(convert::toPath(outcome.SearchPage));
    EXPECT_NE(std::find(page.begin(), page.end(),
                        "<i>Searched for: 'alpha' - 2 hits in #ms (1 page could not be read) </i><br><hr "
                        "width=\"99%\" noshade><br>"),
              page.end());

    // With all pages gone there is no results page to carry the note, so the number of unreadable
    // pages goes into the message. The single message belongs to this second search, so the first
    // one raised none.
    fs::remove(fixture.pageSetFolder() / "0001.html");
    fs::remove(fixture.pageSetFolder() / "0003.html");
    Search(fixture.program, fixture.guide, { u"alpha", false, {}, {} }, hits, fixture.ui);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].text, u"No hits for the word: alpha\n\n3 of 3 pages could not be read.");
}

TEST(Search, CountsHitsBeyondTheListAndListsTheFirstOnes)
{
    // Two more than the list can hold, so the total of 50003 and the 50001 listed hits must
    // differ.
    const std::int32_t lines = SearchHitList::kSlots + 2;
    PageSetFixture fixture("guide.guide",
                           { { "many", std::vector<std::string>(static_cast<std::size_t>(lines), "x") } });
    SearchHitList hits;
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide, { u"x", false, {}, {} }, hits, fixture.ui);
    EXPECT_EQ(outcome.hitCount, lines);
    EXPECT_EQ(hits.count(), 50001);
    EXPECT_TRUE(outcome.hitListFull);
    const std::vector<std::string> page = maskedLines(convert::toPath(outcome.SearchPage));
    ASSERT_GT(page.size(), 60U);
    // The summary's position depends on the stylesheet's length, so it is found by its beginning;
    // rfind with position 0 looks only at the start of the line.
    const auto summary = std::find_if(
        page.begin(), page.end(), [](const std::string& line) { return line.rfind("<i>Searched", 0) == 0; });
    ASSERT_NE(summary, page.end());
    EXPECT_EQ(*summary,
              "<i>Searched for: 'x' - 50003 hits in #ms (only the first 50001 hits are listed) "
              "</i><br><hr width=\"99%\" noshade><br>");
    // The summary itself, five lines for each of the 50001 listed hits and three closing tags make
    // 250009 lines.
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
    // Each line carries its page's number, as in "x 7", so a hit in the wrong place shows by its
    // text as well as by its path.
    for (int page = 1; page <= kPages; ++page)
        pages.push_back({ "p" + std::to_string(page),
                          std::vector<std::string>(kLinesPerPage, "x " + std::to_string(page)) });
    PageSetFixture fixture("guide.guide", pages);
    fs::remove(fixture.pageSetFolder() / PageSetFixture::pageName(100));
    SearchHitList hits;
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide, { u"x", false, {}, {} }, hits, fixture.ui);

    // 299 readable pages of 200 lines give 59800 hits, 9799 more than the list can hold.
    EXPECT_EQ(outcome.hitCount, (kPages - 1) * kLinesPerPage);
    EXPECT_EQ(outcome.unreadablePages, 1);
    EXPECT_TRUE(outcome.hitListFull);
    ASSERT_EQ(hits.count(), SearchHitList::kSlots);
    // 250 readable pages fill 50000 slots (page 100 is missing); the last slot takes page 252's first.
    std::size_t at = 0;
    // Pages 1 to 251 without page 100 are the 250 that fill the list up to its last slot. The slot
    // index moves on only with a checked line, so the skipped page takes up none.
    for (int page = 1; page <= 252; ++page) {
        if (page == 100)
            continue;
        for (int line = 0; line < (page == 252 ? 1 : kLinesPerPage); ++line, ++at) {
            // ASSERT ends the test at the first wrong slot, since one shift would otherwise fail
            // for the slots after it too.
            ASSERT_EQ(hits.hits()[at].pagePath, convert::fromUtf8(fixture.pagePath(page))) << at;
            ASSERT_EQ(hits.hits()[at].line, convert::fromUtf8("x " + std::to_string(page))) << at;
        }
    }
}

TEST(Search, ReportsAPageThatCannotBeWritten)
{
    PageSetFixture fixture("guide.guide", { { "one", { "alpha" } } });
    SearchHitList hits;
    // The folder is never created, which makes the writing fail. It ends in a slash because the
    // file name is joined to it directly.
    const Text folder = fixture.root.text() + u"missing/";
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide, { u"alpha", false, folder, u"s.html" }, hits, fixture.ui);
    EXPECT_TRUE(outcome.SearchPage.empty());
    EXPECT_EQ(outcome.hitCount, 1);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Error!");
    EXPECT_EQ(fixture.ui.messages[0].text,
              u"The search found 1 hits, but the page of results could not be written:\n" + folder
                  + u"s.html");
}

TEST(Search, WritesThePageWithoutStyleWhenTheStylesheetIsMissing)
{
    PageSetFixture fixture("guide.guide", { { "one", { "alpha" } } });
    fixture.program.DataFolder = fixture.root.text() + u"nodata/";
    SearchHitList hits;
    const SearchOutcome outcome
        = Search(fixture.program, fixture.guide, { u"alpha", false, {}, {} }, hits, fixture.ui);
    EXPECT_TRUE(outcome.stylesheetMissing);
    // A missing stylesheet raises no message box: the page is still written, and its summary
    // carries the note.
    EXPECT_TRUE(fixture.ui.messages.empty());
    const std::vector<std::string> page = maskedLines(convert::toPath(outcome.SearchPage));
    // Guards the fixed indices below. With no stylesheet text the style tags are neighbours at 4
    // and 5; title, end of head, body and pre follow, which puts the summary at 10.
    ASSERT_GE(page.size(), 12U);
    EXPECT_EQ(page[4], "<style>");
    EXPECT_EQ(page[5], "</style>");
    EXPECT_EQ(page[10],
              "<i>Searched for: 'alpha' - 1 hits in #ms (the stylesheet guide.css could not be read) "
              "</i><br><hr width=\"99%\" noshade><br>");
}

TEST(Search, LineOfNearMissesOfALongTermIsSearchedInLinearTime)
{
    // Comparing the term afresh at each position would take about 2000 steps at nearly 200000
    // places, some 400 million for each line. No time limit is set, so a slow search shows as a
    // long run and not as a failed check.
    const std::string nearMisses(200000, 'a');
    PageSetFixture fixture("guide.guide", { { "one", { nearMisses, nearMisses + "b" } } });
    SearchHitList hits;
    const SearchOutcome outcome = Search(fixture.program, fixture.guide,
                                         { Text(2000, u'A') + u"b", false, {}, {} }, hits, fixture.ui);
    // Only the second line has the b that completes the term. The capitals given in the term still
    // match the page's small letters.
    EXPECT_EQ(outcome.hitCount, 1);
}

TEST(Search, PreparesTheTermAsTheSearchBoxDoes)
{
    // Under exact the outer blanks are replaced by a single one on either side, and the case
    // stays. A plain term loses its outer blanks and its capitals, but a leading tab is kept as
    // part of the term.
    EXPECT_EQ(prepareSearchTerm(u"  Disk  ", true), u" Disk ");
    EXPECT_EQ(prepareSearchTerm(u"  Disk  ", false), u"disk");
    EXPECT_EQ(prepareSearchTerm(u"\tDisk", false), u"\tdisk");
}

struct HighlightCase {
    const char* name;
    const char16_t* line;
    // Already prepared, so an exact term comes with its framing blanks.
    const char16_t* term;
    bool exact;
    const char16_t* highlighted;
};

class HitLineHighlight : public ::testing::TestWithParam<HighlightCase> { };

TEST_P(HitLineHighlight, MarksEveryMatchInTheLineAsItIs)
{
    EXPECT_EQ(highlightHitLine(GetParam().line, GetParam().term, GetParam().exact), GetParam().highlighted);
}

// Joins neighbouring literals at compile time, so the argument has to be a u"" literal and cannot
// be a variable.
#define MARK(word) u"<mark style=\"background-color:#ffc940;color:#000000\">" word u"</mark>"

// The framing blanks of " cat " are not part of the match: the first cat stands at the start of
// the line, the last before a full stop, and the highlight covers the three letters only. A
// less-than sign is matched in the plain text and escaped inside the highlight, so neither line
// nor term may be escaped beforehand.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitLineHighlight,
    ::testing::Values(
        HighlightCase { "insideWordsInAnyCase", u"Concatenate CAT", u"cat", false,
                        u"Con" MARK(u"cat") u"enate " MARK(u"CAT") },
        HighlightCase { "exactWholeWordsOnly", u"cat concat Cat cat.", u" cat ", true,
                        MARK(u"cat") u" concat Cat " MARK(u"cat") u"." },
        HighlightCase { "notOverlapping", u"aaaa", u"aa", false, MARK(u"aa") MARK(u"aa") },
        HighlightCase { "textIsEscaped", u"a <b> & c", u"b", false, u"a &lt;" MARK(u"b") u"&gt; &amp; c" },
        HighlightCase { "termWithMarkupCharacters", u"x < y", u"<", false, u"x " MARK(u"&lt;") u" y" },
        HighlightCase { "emptyTerm", u"Line", u"", false, u"Line" }),
    [](const ::testing::TestParamInfo<HighlightCase>& info) { return std::string(info.param.name); });

TEST(Search, HitLinksNameTheLineAndTheTerm)
{
    EXPECT_EQ(hitQuery(12, u"disk tools", false), u"?line=12&term=disk%20tools&exact=0");
    // Under Exact the framing blanks go; characters that would end the link are encoded.
    EXPECT_EQ(hitQuery(3, u" It's #1&2 \u00E4 ", true), u"?line=3&term=It%27s%20%231%262%20%C3%A4&exact=1");
}

TEST(Search, NodeTitleDropsTheGuideNameOnly)
{
    EXPECT_EQ(nodeTitleOfHit(u"my-guide.guide - Introduction", u"my-guide.guide"), u"Introduction");
    // Runs of blanks count as one when the guide's name is compared, blanks at the end go, and a
    // later dash stays in the title. A title that starts with another name, as in the next check,
    // is kept whole.
    EXPECT_EQ(nodeTitleOfHit(u"a b.guide - x - y ", u"a  b.guide"), u"x - y");
    EXPECT_EQ(nodeTitleOfHit(u"other - Intro", u"my.guide"), u"other - Intro");
}

TEST(Search, LinksToPagesWhosePathWouldBreakTheAddress)
{
    EXPECT_EQ(pageLinkTarget(u"/home/ann/x_HTML/0001.html"), u"/home/ann/x_HTML/0001.html");
    // Slashes stay because they part the folders. An unencoded # or ? would end the path within
    // the address, and a quote would end the link's single-quoted attribute.
    EXPECT_EQ(pageLinkTarget(u"/a/Bob's #1 100%?_HTML/0001.html"),
              u"/a/Bob%27s%20%231%20100%25%3F_HTML/0001.html");
    EXPECT_EQ(pageLinkTarget(u"/a/K\u00E4se_HTML/0001.html"), u"/a/K%C3%A4se_HTML/0001.html");
    // As visible text the path gets only its markup characters replaced; blanks stay and nothing
    // is percent-encoded.
    EXPECT_EQ(htmlText(u"/a/Q&A <1>/x"), u"/a/Q&amp;A &lt;1&gt;/x");
}

} // namespace
} // namespace tessarine::searchexport
