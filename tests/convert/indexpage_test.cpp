/*
 * Checks how the index page is made from button lines, first step by step and then as a whole.
 * indexEntryKey takes the sort key from a line's label, indexPageLine gives the form in which the
 * line is listed, and sortIndexEntries puts the entries in order. IndexPageBuilder joins these
 * steps: lines are added one at a time, and finish sorts them and writes guide_index.html into the
 * page set folder. The later tests compare that file byte for byte with a page put together here
 * from the common page layout.
 */
#include "convert/indexpage.h"
#include "convert/warnings.h"
#include "pagesetfixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;
using testing::PageSetFixture;

// Stops inside the onclick address, so a test appends the page name, the closing quotes and the
// label.
const std::string kStart = "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='";

struct KeyCase {
    const char* name;
    const char16_t* line;
    const char16_t* key; // nullptr: no entry
};

class IndexKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(IndexKeyTest, TakesTheLabelWithoutNbsp)
{
    // The key starts with a text no case expects, so the empty label passes only if the call
    // really overwrites it.
    Text key = u"unchanged";
    const bool found = indexEntryKey(GetParam().line, key);
    if (GetParam().key == nullptr) {
        EXPECT_FALSE(found);
        return;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(key, Text(GetParam().key));
}

// The key runs from the first value=" to the next quote, or to the end of the line if none
// follows. Each &nbsp; is removed and not turned into a blank, so "Main&nbsp;Menu" gives MainMenu.
// An empty label still makes an entry, while a value without quotes makes none.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexKeyTest,
    ::testing::Values(
        KeyCase { "plain", u"<input onclick=\"x\" value=\"Intro\">", u"Intro" },
        KeyCase { "nbspAround", u"<input value=\"&nbsp;Introduction&nbsp;\">", u"Introduction" },
        KeyCase { "nbspInside", u"<input value=\"Main&nbsp;Menu\">", u"MainMenu" },
        KeyCase { "bar", u"<input value=\"a|b\">", u"a|b" },
        KeyCase { "firstLabelCounts", u"<input value=\"x\" value=\"y\">", u"x" },
        KeyCase { "noClosingQuote", u"<input value=\"open end>", u"open end>" },
        KeyCase { "emptyLabel", u"<input value=\"\">", u"" },
        KeyCase { "noLabel", u"<input class=\"button2\" onclick=\"javascript:alert('x');\">", nullptr },
        KeyCase { "unquotedValue", u"<input value=Intro>", nullptr }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct PageLineCase {
    const char* name;
    Text line;
    Text listed;
};

class IndexPageLineTest : public ::testing::TestWithParam<PageLineCase> { };

TEST_P(IndexPageLineTest, DropsNbspAndTheBlanksAfterQuotes)
{
    EXPECT_EQ(indexPageLine(GetParam().line), GetParam().listed);
}

// An &nbsp; becomes a blank, and blanks right after a quote go, whether the quote opens or closes
// a text. So "&nbsp;Introduction&nbsp;" first reads " Introduction " and ends as "Introduction ",
// its last blank kept because a letter stands before it. The limit of 153 is 17 + 16 + ... + 1,
// what the seventeen replacements can take away after one quote: 18 blanks go as 17 and then 1,
// and of 154 one is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexPageLineTest,
    ::testing::Values(
        PageLineCase {
            "labelWithNbspAround",
            u"<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0002.html'\" "
            u"value=\"&nbsp;Introduction&nbsp;\">",
            u"<input "
            u"class=\"button2\"type=\"button\"onclick=\"window.location.href='0002.html'\"value="
            u"\"Introduction \">" },
        PageLineCase { "noQuoteBlank", u"<input value=\"a b\">", u"<input value=\"a b\">" },
        PageLineCase { "eighteenBlanks", u"\"" + Text(18, u' ') + u"x", u"\"x" },
        PageLineCase { "153BlanksGo", u"\"" + Text(153, u' ') + u"x", u"\"x" },
        PageLineCase { "154BlanksLeaveOne", u"\"" + Text(154, u' ') + u"x", u"\" x" },
        PageLineCase { "blanksBeforeAQuoteStay", u"a  \"b", u"a  \"b" }),
    [](const ::testing::TestParamInfo<PageLineCase>& info) { return std::string(info.param.name); });

// The line is shortened in one pass; the rule is seventeen replacements in a row.
TEST(IndexPageLine, ShortensLikeTheSeventeenReplacementsForEveryRunOfBlanks)
{
    // Runs up to 200 pass the limit of 153, so both the full removal and the remainder are
    // covered. The line also has two quotes side by side, blanks before a quote and a run at its
    // very end.
    for (std::size_t run = 0; run <= 200; ++run) {
        const Text line = u"a\"" + Text(run, u' ') + u"\"\"  b \"" + Text(run / 3, u' ');
        Text expected = line;
        // The longest run must go first. For 18 blanks, 17 and then 1 are removed and none is
        // left; from the shortest up, 1, 2, 3, 4 and 5 would go and 3 blanks would stay.
        for (std::size_t blanks = 17; blanks >= 1; --blanks)
            replaceAll(expected, u"\"" + Text(blanks, u' '), u"\"");
        EXPECT_EQ(indexPageLine(line), expected) << run << " blanks";
    }
}

struct OrderCase {
    const char* name;
    std::vector<IndexEntry> entries;
    std::vector<Text> sortedLines;
};

class IndexOrderTest : public ::testing::TestWithParam<OrderCase> { };

// Only the lines are compared after the sort, so each case gives its entries different lines to
// tell them apart.
TEST_P(IndexOrderTest, SortsByKeyBarLineInCodeUnits)
{
    std::vector<IndexEntry> entries = GetParam().entries;
    sortIndexEntries(entries);
    std::vector<Text> lines;
    for (const IndexEntry& entry : entries)
        lines.push_back(entry.line);
    EXPECT_EQ(lines, GetParam().sortedLines);
}

// The bar takes part in the comparison. "Introduction|i2" comes before "Intro|i1" because the
// sixth unit is d in one and the bar in the other, and d has the lower code. In "barInLabel" the
// joined texts are "ab|3", "a|2" and "a|b|1", in that order. Capitals have lower codes than small
// letters, which puts Zebra before apple.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexOrderTest,
    ::testing::Values(
        OrderCase { "upperBeforeLower",
                    { { u"Zebra", u"z" }, { u"apple", u"a" }, { u"MainMenu", u"m" } },
                    { u"m", u"z", u"a" } },
        OrderCase { "longerKeyFirstWhenItGoesOnBelowBar",
                    { { u"Intro", u"i1" }, { u"Introduction", u"i2" } },
                    { u"i2", u"i1" } },
        OrderCase { "sameKeyByLine",
                    { { u"Main", u"value=\"Main\" 0005" }, { u"Main", u"value=\"Main\" 0003" } },
                    { u"value=\"Main\" 0003", u"value=\"Main\" 0005" } },
        // "|" sorts after letters and digits, also inside a label.
        OrderCase {
            "barInLabel", { { u"a|b", u"1" }, { u"a", u"2" }, { u"ab", u"3" } }, { u"3", u"2", u"1" } },
        // Code units, not code points: U+FF21 sorts after the surrogate U+D800.
        OrderCase {
            "codeUnits", { { u"\uFF21", u"wide" }, { u"\U00010000", u"astral" } }, { u"astral", u"wide" } },
        // A text that another one continues sorts first, however long their common start.
        OrderCase { "longCommonStart",
                    { { u"Main Menu", u"line two" }, { u"Main Menu", u"line" } },
                    { u"line", u"line two" } }),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(IndexOrder, EntriesWithEqualSortTextsKeepTheirOrder)
{
    // Both read "a|b|c" once key, bar and line are joined.
    const IndexEntry shortKey { u"a", u"b|c" };
    const IndexEntry longKey { u"a|b", u"c" };
    // Both input orders are tried, so a sort that settled the tie by key length or by line would
    // fail one of them.
    for (const auto& input :
         { std::vector<IndexEntry> { shortKey, longKey }, std::vector<IndexEntry> { longKey, shortKey } }) {
        std::vector<IndexEntry> entries = input;
        sortIndexEntries(entries);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].key, input[0].key);
        EXPECT_EQ(entries[1].key, input[1].key);
    }
}

// Entries built from few units, so that keys run into bars, prefixes and the lines' own units: the
// order is that of the joined texts, equal ones kept in their order. A quarter of the texts are long
// enough to be told apart only past their first eight units.
TEST(IndexOrder, IsTheStableOrderOfTheJoinedTexts)
{
    // The fixed seed gives the same entries on each run, so a failure can be repeated.
    std::mt19937 random(8);
    const std::u16string units = u"ab|0\uFF21\xE9";
    const auto text = [&] {
        Text result;
        // Gives 0 to 3 units, or 8 to 11 for about one text in four. Empty keys and lines
        // therefore occur too.
        for (auto length = random() % 4 + (random() % 4 == 0 ? 8 : 0); length > 0; --length)
            result += units[random() % units.size()];
        return result;
    };
    std::vector<IndexEntry> entries;
    // Enough entries for a large index's sort in two halves.
    for (int i = 0; i < 6000; ++i)
        entries.push_back({ text(), text() });
    // The reference sorts positions and not entries, by really joining key, bar and line. The sort
    // must be stable, since short texts from so few units produce many equal ones.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lessInCodeUnits(entries[a].key + u"|" + entries[a].line,
                               entries[b].key + u"|" + entries[b].line);
    });

    std::vector<IndexEntry> sorted = entries;
    sortIndexEntries(sorted);
    ASSERT_EQ(sorted.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Key and line are checked apart, because two entries may join to the same text and still
        // be split differently.
        EXPECT_EQ(sorted[i].key, entries[order[i]].key) << i;
        EXPECT_EQ(sorted[i].line, entries[order[i]].line) << i;
    }
}

// The index page: the page layout, with two lines of its own before the start-of-data marker.
std::vector<std::string> indexPageLines(const std::vector<std::string>& entries)
{
    std::vector<std::string> lines = testing::pageFileLines("<title>demo.guide INDEX</title>", entries);
    const auto startMarker = std::find(lines.begin(), lines.end(), "<!-- Start actual data -->");
    // The two lines go above the marker and so belong to the head; the entries follow below it.
    // The insertion makes startMarker invalid, so it is not used again.
    lines.insert(startMarker,
                 { "Generated and sorted alphabetically by Tessarine for all buttons detected.",
                   "Note: May display unpredicted results, due to some guides not following standards." });
    return lines;
}

std::string indexPageBytes(const std::vector<std::string>& entries)
{
    return testing::crlfLines(indexPageLines(entries));
}

// Builds the index the way the run does, from these button lines (page bytes); returns the failure
// to write the page.
std::optional<Error> buildIndex(PageSetFixture& fixture, const std::vector<std::string>& buttonLines)
{
    // The guide path and the guide are handed over here, so a test that changes either must do so
    // before calling buildIndex.
    IndexPageBuilder index(fixture.run.program.GuidePath, fixture.run.guide);
    for (const std::string& line : buttonLines)
        index.addLine(decodeCp1252(line));
    return index.finish();
}

TEST(IndexPage, IsBuiltSortedFromTheButtonLines)
{
    PageSetFixture fixture;
    // Left from an earlier run: the page is replaced, an old work file removed.
    testing::writeBytes(fixture.folder() / "guide_index.temp",
                        "old work file\r\n<!-- Start actual data -->\r\n");
    testing::writeBytes(fixture.folder() / "guide_index.html", "old index");

    buildIndex(fixture,
               {
                   kStart + "0003.html'\" value=\"Zebra\">",
                   kStart + "0002.html'\" value=\"apple\">",
                   "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('x');\">",
                   kStart + "0004.html#7'\" value=\"Main&nbsp;Menu\">",
                   kStart + "0001.html'\" value=\"&nbsp;Intro&nbsp;\">",
                   kStart + "0005.html'\" value=\"Introduction\">",
                   kStart + "0006.html'\" value=\"a|b\">",
               });

    // Seven lines were added but six are listed, as the alert button has no label. The order
    // follows the keys Introduction, Intro, MainMenu, Zebra, apple and a|b; the last comes after
    // apple because the bar has a higher code than p. The page shows "Main Menu" with a blank
    // although its key has none.
    EXPECT_EQ(
        testing::readBytes(fixture.folder() / "guide_index.html"),
        indexPageBytes({
            "<input "
            "class=\"button2\"type=\"button\"onclick=\"window.location.href='0005.html'\"value="
            "\"Introduction\">",
            "<input "
            "class=\"button2\"type=\"button\"onclick=\"window.location.href='0001.html'\"value=\"Intro \">",
            "<input "
            "class=\"button2\"type=\"button\"onclick=\"window.location.href='0004.html#7'\"value=\"Main "
            "Menu\">",
            "<input "
            "class=\"button2\"type=\"button\"onclick=\"window.location.href='0003.html'\"value=\"Zebra\">",
            "<input "
            "class=\"button2\"type=\"button\"onclick=\"window.location.href='0002.html'\"value=\"apple\">",
            "<input "
            "class=\"button2\"type=\"button\"onclick=\"window.location.href='0006.html'\"value=\"a|b\">",
        }));
    EXPECT_FALSE(fs::exists(fixture.folder() / "guide_index.temp"));
    // After finish the guide's own list holds the entries in their sorted order, not in the order
    // they were added.
    ASSERT_EQ(fixture.guide.IndexEntryList.size(), 6u);
    EXPECT_EQ(fixture.guide.IndexEntryList[0].key, u"Introduction");
    EXPECT_EQ(fixture.guide.IndexEntryList[2].key, u"MainMenu");
}

// Entries far beyond one block of the page's lines come out in their sorted order.
TEST(IndexPage, ManyEntriesAreWrittenInOrder)
{
    PageSetFixture fixture;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    // The labels run from L11299 down to L10000, so the input is in reverse. Adding 10000 gives
    // them all the same number of digits, which makes the order of the texts that of the numbers.
    // Inserting at the front builds the expected list in ascending order.
    for (int n = 1299; n >= 0; --n) {
        const std::string label = "L" + std::to_string(10000 + n);
        lines.push_back("<input value=\"" + label + "\">");
        expected.insert(expected.begin(), "<input value=\"" + label + "\">");
    }
    buildIndex(fixture, lines);
    EXPECT_EQ(testing::readBytes(fixture.folder() / "guide_index.html"), indexPageBytes(expected));
}

TEST(IndexPage, AGuideWithoutButtonsGetsHeadMarkersAndTailOnly)
{
    // The page is written even without entries, and the builder leaves no work file behind.
    PageSetFixture fixture;
    buildIndex(fixture, {});
    EXPECT_EQ(testing::readBytes(fixture.folder() / "guide_index.html"), indexPageBytes({}));
    EXPECT_FALSE(fs::exists(fixture.folder() / "guide_index.temp"));
    EXPECT_TRUE(fixture.guide.IndexEntryList.empty());
}

TEST(IndexPage, ButtonsBeyondTheCapacityAreLeftOutWithOneWarning)
{
    PageSetFixture fixture;
    // The slots run from 0 to the capacity, hence one more than the constant.
    const auto slots = static_cast<std::size_t>(capacity::IndexEntryList) + 1;
    std::vector<std::string> lines(slots, "<input value=\"b\">");
    // These two come when the list is full. Their key sorts before "b", so they would head the
    // page if they had been taken in.
    lines.push_back("<input value=\"a\">");
    lines.push_back("<input value=\"a\">");
    buildIndex(fixture, lines);

    EXPECT_EQ(fixture.guide.IndexEntryList.size(), slots);
    const auto page = testing::fileLines(fixture.folder() / "guide_index.html");
    const std::vector<std::string> emptyPage = indexPageLines({});
    // Counts the lines up to and including the start marker, which is also the position of the
    // first entry in the page.
    const auto headLines
        = static_cast<std::size_t>(std::find(emptyPage.begin(), emptyPage.end(), "<!-- Start actual data -->")
                                   - emptyPage.begin())
        + 1;
    EXPECT_EQ(page.size(), emptyPage.size() + slots);
    EXPECT_EQ(page[headLines], "<input value=\"b\">");
    // Two buttons were refused, yet one warning is recorded.
    ASSERT_EQ(fixture.guide.warningList.count(), 1);
    EXPECT_TRUE(contains(fixture.guide.warningList.entries()[0], u"the index holds"));
}

// The head's lines are listed as a file holding them would read back: a guide file name with a line
// feed splits the title line, and a part holding "value=\"" becomes an entry, sorted with the rest.
TEST(IndexPage, TheHeadReadsBackAsLinesSplitAtLineEnds)
{
    PageSetFixture fixture;
    // The title takes its file name from GuidePath, while the page still goes to the folder set in
    // the guide. The title line then reads as "<title>odd" and "value=\"Q\".guide INDEX</title>".
    // The second part has a label, so it stays in the head and is also listed as an entry, before
    // the button because Q sorts before R.
    fixture.program.GuidePath = fixture.root.text() + u"odd\nvalue=\"Q\".guide";
    buildIndex(fixture, { kStart + "0001.html'\" value=\"R\">" });

    std::vector<std::string> expected = indexPageLines(
        { "value=\"Q\".guide INDEX</title>",
          "<input "
          "class=\"button2\"type=\"button\"onclick=\"window.location.href='0001.html'\"value=\"R\">" });
    const auto title = std::find(expected.begin(), expected.end(), "<title>demo.guide INDEX</title>");
    ASSERT_NE(title, expected.end());
    *title = "value=\"Q\".guide INDEX</title>";
    // The insertion must come after the assignment through title, since inserting into the vector
    // makes that iterator invalid.
    expected.insert(title, "<title>odd");
    EXPECT_EQ(testing::readBytes(fixture.folder() / "guide_index.html"), testing::crlfLines(expected));
    ASSERT_EQ(fixture.guide.IndexEntryList.size(), 2u);
    EXPECT_EQ(fixture.guide.IndexEntryList[0].key, u"Q");
}

TEST(IndexPage, AFolderThatCannotTakeThePageEndsWithTheFailure)
{
    PageSetFixture fixture;
    // The parent folder does not exist either. The builder must hand back the failure with the
    // full path of the page, and must not create the folders on the way.
    fixture.guide.pageSetFolder = fromPath(fixture.root.path() / "missing" / "demo_HTML");
    const std::optional<Error> failure = buildIndex(fixture, { kStart + "0001.html'\" value=\"x\">" });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path, fixture.root.path() / "missing" / "demo_HTML" / "guide_index.html");
    // This is the system's own text for a missing path on POSIX platforms, so the check depends on
    // the platform's wording.
    EXPECT_EQ(failure->message, "No such file or directory");
    EXPECT_FALSE(fs::exists(fixture.root.path() / "missing"));
}

} // namespace
} // namespace tessarine::convert
