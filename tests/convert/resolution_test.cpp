/*
 * Checks the pass that runs over a guide's written pages: it puts an anchor line before each body
 * line named by a row such as "0003.html|12", and it lists the buttons it finds while testing that
 * their targets are pages. A test writes its pages and rows into a PageSetFixture, calls runPass,
 * then compares the files on disk, the returned index lines, the warning list and the messages.
 * Pages and rows must therefore be in place before runPass. The expected pages come from
 * anchoredPage, which works from the test's own body lines and never from the pass's output.
 * Beyond plain cases, the tests cover unreadable pages, leftover temp files, size limits, report
 * order and the variant where button lines were kept from the writing step.
 */
#include "base/cp1252.h"
#include "convert/resolution.h"
#include "convert/warnings.h"
#include "pagesetfixture.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;
using testing::button;
using testing::kButtonMarker;
using testing::PageSetFixture;

const char16_t* kResolvingProblem
    = u"This guide seems to have some severe resolving problems!\nPages might be skewed!\nCheck warnings!";

std::vector<std::string> numberedBody(int count)
{
    std::vector<std::string> body;
    for (int n = 1; n <= count; ++n)
        body.push_back("line " + std::to_string(n));
    return body;
}

// The page as the pass should leave it: an anchor line before each listed body line, where the line
// after the last body line is the end-of-data marker.
std::vector<std::string> anchoredPage(const std::vector<std::string>& body, const std::vector<int>& anchors)
{
    // The lines must contain the start marker: the code below steps one past the place where it is
    // found.
    std::vector<std::string> lines = testing::pageFileLines("<title>demo.guide - node</title>", body);
    const auto startMarker = std::find(lines.begin(), lines.end(), "<!-- Start actual data -->");
    std::vector<std::string> result(lines.begin(), startMarker + 1);
    int n = 0;
    for (auto line = startMarker + 1; line != lines.end(); ++line) {
        // The test runs before n is raised, so n stops at body.size() + 1. With 45 body lines the
        // end-of-data marker is number 46 and can still get an anchor, while the lines behind it
        // are copied without being counted.
        if (n <= static_cast<int>(body.size())) {
            ++n;
            // Looking up the line number, rather than walking the anchor list, makes the order of
            // the list irrelevant and gives one anchor however often a number appears in it.
            if (std::find(anchors.begin(), anchors.end(), n) != anchors.end())
                result.push_back("<a name=\"" + std::to_string(n) + "\"></a>");
        }
        result.push_back(*line);
    }
    return result;
}

// Tells whether a page is still the same file. A new copy renamed over the page has another inode
// even when its bytes are equal, whereas a rewrite in place keeps the inode, so AnchorTest
// compares the bytes as well.
ino_t inodeOf(const fs::path& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// Looks only at the folder itself, not below it, and goes by the name alone, so a symbolic link or
// a directory with that ending counts too.
std::vector<std::string> tempFilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".htmltemp"))
            names.push_back(name);
    }
    return names;
}

// Rows are given in the order the guide recorded them, which may be unsorted and hold duplicates.
// The anchors are the body line numbers expected to get an anchor, each once: rows for 40, 12 and
// 12 give 12 and 40.
struct AnchorCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int> anchors;
};

class AnchorTest : public ::testing::TestWithParam<AnchorCase> { };

// All rows of the cases name page 3. Page 2 is the witness that a page without rows keeps both its
// bytes and its inode, although its neighbour is changed in the same run.
TEST_P(AnchorTest, PutsOneAnchorLineBeforeEachNamedBodyLine)
{
    PageSetFixture fixture;
    const auto body = numberedBody(45);
    for (std::int32_t page = 1; page <= 3; ++page)
        fixture.writePage(page, body);
    const std::string otherPage = testing::readBytes(fixture.pagePath(2));
    const ino_t otherInode = inodeOf(fixture.pagePath(2));
    for (const std::string& row : GetParam().rows)
        fixture.addLineReference(row);

    fixture.runPass();

    EXPECT_EQ(testing::fileLines(fixture.pagePath(3)), anchoredPage(body, GetParam().anchors));
    EXPECT_EQ(testing::readBytes(fixture.pagePath(2)), otherPage);
    EXPECT_EQ(inodeOf(fixture.pagePath(2)), otherInode) << "a page no row names is never rewritten";
    for (const Text& row : fixture.guide.ButtonRefList)
        EXPECT_EQ(row, u"") << "rows naming a page are used up";
    EXPECT_TRUE(tempFilesIn(fixture.folder()).empty());
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_TRUE(fixture.guide.warningList.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase {
            "twoToLine12AndOneTo40", { "0003.html|40", "0003.html|12", "0003.html|12" }, { 12, 40 } },
        AnchorCase { "firstBodyLine", { "0003.html|1" }, { 1 } },
        AnchorCase { "lineAfterTheLastBodyLine", { "0003.html|46" }, { 46 } },
        AnchorCase { "beyondTheEndMarker", { "0003.html|47", "0003.html|900" }, {} },
        AnchorCase {
            "everyLineOnce", { "0003.html|2", "0003.html|3", "0003.html|3", "0003.html|4" }, { 2, 3, 4 } },
        // Links never record such rows; they must not hide the anchors after them.
        AnchorCase { "rowBelowOneIsPassed", { "0003.html|0", "0003.html|-4", "0003.html|5" }, { 5 } }),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

TEST(ResolutionPass, RowsNamingNoPageOfTheGuideStayAndAreNotReported)
{
    PageSetFixture fixture;
    for (std::int32_t page = 1; page <= 8; ++page)
        fixture.writePage(page, numberedBody(3));
    fixture.addLineReference("0009.html|2");
    fixture.addLineReference("0008.html|2");
    fixture.addLineReference("0008.HTML|3");

    fixture.runPass();

    EXPECT_EQ(fixture.guide.ButtonRefList, (std::vector<Text> { u"0009.html|2", u"", u"0008.HTML|3" }));
    EXPECT_EQ(testing::fileLines(fixture.pagePath(8)), anchoredPage(numberedBody(3), { 2 }));
    EXPECT_FALSE(fs::exists(fixture.pagePath(9)));
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_TRUE(fixture.guide.warningList.empty());
}

TEST(ResolutionPass, WithoutLineReferencesNoPageIsRewrittenButButtonsAreStillScanned)
{
    PageSetFixture fixture;
    fixture.writePage(1, { button("0001.html", "Self") });
    const ino_t inode = inodeOf(fixture.pagePath(1));
    fixture.guide.ButtonRefList.push_back(u"0001.html|1");
    // The flag decides, not the list: the row pushed above names an existing page and line, yet it
    // has to stay unused. The single index line shows that scanning for buttons does not depend on
    // the flag.
    fixture.guide.LineRefsPresent = false;

    const auto indexLines = fixture.runPass();

    EXPECT_EQ(inodeOf(fixture.pagePath(1)), inode);
    EXPECT_EQ(fixture.guide.ButtonRefList, std::vector<Text> { u"0001.html|1" });
    EXPECT_EQ(indexLines.size(), 1u);
}

// Describes one body line and what scanning it should give. The unreadable targets are listed in
// the order of their buttons, and each stands for one warning and one message.
struct PieceCase {
    const char* name;
    std::string bodyLine;
    std::vector<std::string> indexLines;
    std::vector<std::string> unreadableTargets;
};

class ButtonPieceTest : public ::testing::TestWithParam<PieceCase> { };

TEST_P(ButtonPieceTest, ListsEachPieceAndTestsItsTarget)
{
    PageSetFixture fixture;
    // The line under test sits between two plain lines, and only pages 1 and 2 are written, so
    // 0001.html and 0002.html are targets that resolve while other page numbers do not.
    fixture.writePage(1, { "before", GetParam().bodyLine, "after" });
    fixture.writePage(2, { "two" });

    EXPECT_EQ(fixture.runPass(), GetParam().indexLines);

    std::vector<Text> expectedWarnings;
    for (const std::string& target : GetParam().unreadableTargets) {
        // The warning quotes the whole body line, not just the piece with the bad button. Three
        // bad buttons in one line thus give three warnings that differ only in their target.
        expectedWarnings.push_back(u"Guide have linking problem/skewed in file: '" + fromUtf8(target)
                                   + u" Debug: " + decodeCp1252(GetParam().bodyLine));
    }
    EXPECT_EQ(fixture.guide.warningList.entries(), expectedWarnings);
    EXPECT_EQ(fixture.ui.messages.size(), GetParam().unreadableTargets.size());
    // Warnings of this pass come after the sorted part of the list and must not be counted as
    // belonging to it.
    EXPECT_EQ(fixture.guide.sortedWarningCount, 0);
}

// The part of a button's HTML before its target. An expected index line is this, the target, the
// closing quote and the value; the marker in front of the button is not part of it.
const std::string kStart = "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='";

// A piece runs from a button marker to the next ">", which is cut off and put back when the piece
// is listed; that is why a piece lacking one is listed with ">" added. The length is taken before
// that bracket: class "abcde" makes 20 characters and is ignored, "abcdef" makes 21 and is listed.
// The tested target is what follows "window.location.href='" up to a quote, "#" or the end of the
// piece, so "0012.html#4" is tested as 0012.html but listed in full. Listing never depends on the
// target being found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPieceTest,
    ::testing::Values(
        PieceCase { "threeButtonsInOneLine",
                    "See " + button("0002.html", "Two") + " or " + button("0012.html#4", "Gone")
                        + button("0001.html", "Here"),
                    { kStart + "0002.html'\" value=\"Two\">", kStart + "0012.html#4'\" value=\"Gone\">",
                      kStart + "0001.html'\" value=\"Here\">" },
                    { "0012.html" } },
        PieceCase { "eachOfThreeTargetsIsTested",
                    button("0007.html", "A") + button("0008.html#2", "B") + button("0009.html", "C"),
                    { kStart + "0007.html'\" value=\"A\">", kStart + "0008.html#2'\" value=\"B\">",
                      kStart + "0009.html'\" value=\"C\">" },
                    { "0007.html", "0008.html", "0009.html" } },
        PieceCase { "twentyCharactersAreIgnored", kButtonMarker + "<input class=\"abcde\">", {}, {} },
        PieceCase { "twentyOneCharactersAreListed",
                    kButtonMarker + "<input class=\"abcdef\">",
                    { "<input class=\"abcdef\">" },
                    {} },
        PieceCase { "pieceWithoutClosingBracketStaysWhole",
                    kButtonMarker + "<input class=\"button2\" value=\"x",
                    { "<input class=\"button2\" value=\"x>" },
                    {} },
        PieceCase { "emptyPieceBetweenTwoMarkers",
                    kButtonMarker + kButtonMarker + "<input class=\"abcdef\">",
                    { "<input class=\"abcdef\">" },
                    {} },
        PieceCase { "alertButtonIsListedNotTested",
                    kButtonMarker
                        + "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('x.html');\" "
                          "value=\"Go\">",
                    { "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('x.html');\" "
                      "value=\"Go\">" },
                    {} },
        PieceCase { "targetWithoutHtmlIsNotTested",
                    kButtonMarker + "<input onclick=\"window.location.href='nowhere'\">",
                    { "<input onclick=\"window.location.href='nowhere'\">" },
                    {} },
        PieceCase { "targetRunsToTheEndWithoutAQuote",
                    kButtonMarker + "<input onclick=\"window.location.href='0099.html>",
                    { "<input onclick=\"window.location.href='0099.html>" },
                    { "0099.html" } },
        PieceCase { "targetOutsideTheFolderIsNotAPage",
                    button("../demo_HTML/0002.html", "Up"),
                    { kStart + "../demo_HTML/0002.html'\" value=\"Up\">" },
                    { "../demo_HTML/0002.html" } },
        PieceCase { "folderOfThatNameIsNotAPage",
                    button("sub.html", "Sub"),
                    { kStart + "sub.html'\" value=\"Sub\">" },
                    { "sub.html" } }),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

// The list starts out with two sorted warnings. By code unit "G" comes before "a", so sorting the
// whole list again that way would move the new warning to the front; it has to stay last, with the
// sorted count still 2.
TEST(ResolutionPass, AButtonToAMissingPageIsReportedAfterTheSortedWarningsAndStillListed)
{
    PageSetFixture fixture;
    const std::string line = "Go " + button("0012.html", "Far") + " now";
    fixture.writePage(1, { line });
    fixture.guide.warningList.add(u"b first-pass");
    fixture.guide.warningList.add(u"a first-pass");
    fixture.guide.warningList.sortWarnings();
    fixture.guide.sortedWarningCount = 2;

    const auto indexLines = fixture.runPass();

    // The expected text shows the button marker as it looks after decoding: the page's bytes are
    // read as Windows-1252, which gives the currency signs around the "b".
    EXPECT_EQ(fixture.guide.warningList.entries(),
              (std::vector<Text> {
                  u"a first-pass", u"b first-pass",
                  u"Guide have linking problem/skewed in file: '0012.html Debug: Go <!-- \u00A4b\u00A4 -->"
                      + fromUtf8(kStart) + u"0012.html'\" value=\"Far\"> now" }));
    EXPECT_EQ(fixture.guide.sortedWarningCount, 2);
    ASSERT_EQ(fixture.ui.messages.size(), 1u);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Warning!");
    EXPECT_EQ(fixture.ui.messages[0].text, kResolvingProblem);
    EXPECT_EQ(indexLines, std::vector<std::string> { kStart + "0012.html'\" value=\"Far\">" });
}

// Pages are anchored and scanned on two threads, far more of them than may wait to be reported: what
// the scans find still comes out in page order, and every page gets its own anchors.
TEST(ResolutionPass, ManyPagesReportInPageOrder)
{
    constexpr int kPages = 300;
    PageSetFixture fixture;
    std::vector<Text> expectedWarnings;
    std::vector<std::string> expectedIndexLines;
    for (int page = 1; page <= kPages; ++page) {
        // Targets run from 5001.html to 5300.html, past the 300 pages, so each page yields one
        // warning, one message and one index line, all carrying its number. Any mix-up in order
        // shows as a mismatch.
        const std::string missing = std::to_string(5000 + page) + ".html";
        const std::string line = button(missing, "P" + std::to_string(page));
        fixture.writePage(page, { line, "text" });
        if (page % 3 == 0)
            fixture.addLineReference(fixture.pagePath(page).filename().string() + "|"
                                     + std::to_string(1 + page % 2));
        expectedWarnings.push_back(u"Guide have linking problem/skewed in file: '" + fromUtf8(missing)
                                   + u" Debug: " + decodeCp1252(line));
        expectedIndexLines.push_back(kStart + missing + "'\" value=\"P" + std::to_string(page) + "\">");
    }

    EXPECT_EQ(fixture.runPass(), expectedIndexLines);
    EXPECT_EQ(fixture.guide.warningList.entries(), expectedWarnings);
    EXPECT_EQ(fixture.ui.messages.size(), std::size_t { kPages });
    for (int page = 3; page <= kPages; page += 3) {
        const std::string line = button(std::to_string(5000 + page) + ".html", "P" + std::to_string(page));
        EXPECT_EQ(testing::fileLines(fixture.pagePath(page)),
                  anchoredPage({ line, "text" }, { 1 + page % 2 }))
            << page;
    }
}

// The page that holds the button is itself anchored in this run, so its target is a page being
// rewritten. That must not make it look missing.
TEST(ResolutionPass, AButtonToItsOwnPageIsNotReported)
{
    PageSetFixture fixture;
    fixture.writePage(1, { "x" });
    fixture.writePage(5, { button("0005.html", "Self") });
    fixture.addLineReference("0005.html|1");
    fixture.runPass();
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_TRUE(fixture.guide.warningList.empty());
}

TEST(ResolutionPass, StaleTempFilesAreReplacedAndNoneIsLeft)
{
    PageSetFixture fixture;
    fixture.writePage(1, numberedBody(3));
    fixture.writePage(2, numberedBody(3));
    testing::writeBytes(fixture.folder() / "0001.htmltemp", "stale copy of page one");
    // Page 2 gets no row and is not anchored, yet its leftover copy has to be gone at the end as
    // well.
    testing::writeBytes(fixture.folder() / "0002.htmltemp", "stale copy of page two");
    // A link of that name must not lead the copy to write elsewhere.
    testing::writeBytes(fixture.root.path() / "outside.txt", "keep");
    fs::create_symlink(fixture.root.path() / "outside.txt", fixture.folder() / "0003.htmltemp");
    fixture.writePage(3, numberedBody(3));
    fixture.addLineReference("0001.html|2");
    fixture.addLineReference("0003.html|1");

    fixture.runPass();

    EXPECT_EQ(testing::fileLines(fixture.pagePath(1)), anchoredPage(numberedBody(3), { 2 }));
    EXPECT_EQ(testing::fileLines(fixture.pagePath(3)), anchoredPage(numberedBody(3), { 1 }));
    // Opening the link for writing would have replaced this text; removing the link leaves its
    // target untouched.
    EXPECT_EQ(testing::readBytes(fixture.root.path() / "outside.txt"), "keep");
    EXPECT_TRUE(tempFilesIn(fixture.folder()).empty());
}

TEST(ResolutionPass, PagesThatCannotBeReadAreLeftAloneAndThePassGoesOn)
{
    PageSetFixture fixture;
    fixture.writePage(1, { button("0002.html", "Two") });
    // A directory of the page's name exists but cannot be read as a page. Testing targets for mere
    // existence would accept it, and the button on page 1 would go unreported.
    fs::create_directory(fixture.pagePath(2)); // there but unreadable
    fixture.writePage(4, { button("0001.html", "One") });
    // Page 3 was never written.
    for (const char* row : { "0002.html|1", "0003.html|1", "0004.html|1" })
        fixture.addLineReference(row);

    const auto indexLines = fixture.runPass();

    EXPECT_TRUE(fs::is_directory(fixture.pagePath(2)));
    EXPECT_FALSE(fs::exists(fixture.pagePath(3)));
    EXPECT_EQ(testing::fileLines(fixture.pagePath(4)), anchoredPage({ button("0001.html", "One") }, { 1 }));
    // One index line comes from page 1 and one from page 4. The unreadable page 2 and the absent
    // page 3 add nothing and do not stop the pass before page 4.
    EXPECT_EQ(indexLines.size(), 2u);
    EXPECT_EQ(fixture.ui.messages.size(), 1u) << "the button to the unreadable page 2";
    EXPECT_TRUE(tempFilesIn(fixture.folder()).empty());
}

// Pages of several megabytes are anchored through a copy rather than in memory.
std::vector<std::string> bodyWithAHugeLine()
{
    std::vector<std::string> body = numberedBody(3);
    body[0] = std::string(std::size_t { 5 } << 20, 'x');
    return body;
}

TEST(ResolutionPass, AHugePageIsAnchoredThroughACopy)
{
    PageSetFixture fixture;
    fixture.writePage(1, bodyWithAHugeLine());
    fixture.addLineReference("0001.html|3");

    fixture.runPass();

    EXPECT_EQ(testing::fileLines(fixture.pagePath(1)), anchoredPage(bodyWithAHugeLine(), { 3 }));
    EXPECT_TRUE(tempFilesIn(fixture.folder()).empty());
}

TEST(ResolutionPass, AHugePageWhoseCopyCannotBeMadeKeepsItsFirstPassContent)
{
    PageSetFixture fixture;
    fixture.writePage(1, bodyWithAHugeLine());
    fixture.writePage(2, numberedBody(3));
    const std::string firstPass = testing::readBytes(fixture.pagePath(1));
    // A directory that is not empty can neither be opened for writing nor be deleted by a plain
    // remove, so the copy for page 1 cannot be made. Page 2 is small and must still get its
    // anchor.
    fs::create_directories(fixture.folder() / "0001.htmltemp" / "in-the-way");
    fixture.addLineReference("0001.html|2");
    fixture.addLineReference("0002.html|2");

    fixture.runPass();

    EXPECT_EQ(testing::readBytes(fixture.pagePath(1)), firstPass);
    EXPECT_EQ(testing::fileLines(fixture.pagePath(2)), anchoredPage(numberedBody(3), { 2 }));
}

// A page anchored in place that cannot grow (here a file size limit stands in for a full disk) is
// left exactly as the first pass wrote it.
TEST(ResolutionPass, APageThatCannotGrowKeepsItsFirstPassContent)
{
    PageSetFixture fixture;
    fixture.writePage(1, numberedBody(3));
    fixture.writePage(2, numberedBody(3));
    const std::string firstPass = testing::readBytes(fixture.pagePath(1));
    fixture.addLineReference("0001.html|2");

    rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // The limit is the page's present size: writing up to the old end still works, but the added
    // anchor line would pass it, so the failure comes while the page grows. Only the soft limit is
    // lowered, which lets the process raise it again afterwards.
    limited.rlim_cur = firstPass.size();
    // Passing the limit sends SIGXFSZ, which by default ends the process. With the signal ignored
    // the write fails with an error that the pass can handle, so this must come before the limit
    // is set.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    fixture.runPass();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The handler returns only after the old limit is back, so no write in between can meet the
    // default action.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(testing::readBytes(fixture.pagePath(1)), firstPass);
    EXPECT_TRUE(tempFilesIn(fixture.folder()).empty());
}

// Relies on Linux's /proc. The count includes the descriptor opened for the listing itself, which
// is there in each call, so two counts can be compared directly.
std::size_t openDescriptors()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// With the button lines the main pass kept, the pass reads pages only to anchor them, and gives the
// same pages, index lines, warnings and messages as reading every page: pages with and without
// anchors, a line that reads back as two, a page too large to scan ahead and one too large to anchor
// in memory. So it does with the pages' files left open (at their ends), and closes them all.
TEST(ResolutionPass, KeptButtonLinesGiveWhatReadingThePagesGives)
{
    struct Outcome {
        std::vector<std::string> indexLines;
        std::vector<Text> warnings;
        std::size_t messages = 0;
        std::vector<std::string> pages;
    };
    // Nothing makes the pass read the pages, Lines gives it the kept button lines, and
    // LinesAndFiles also leaves page files open. Setting the budget for open files to 0 is what
    // separates the last two.
    enum class Kept { Nothing, Lines, LinesAndFiles };
    const auto resolve = [](Kept kept) {
        convert::PageBudgets budgets = convert::PageBudgets::forThisProcess();
        if (kept != Kept::LinesAndFiles)
            budgets.openFiles = 0;
        PageSetFixture fixture(budgets);
        const std::string filler(std::size_t { 3 } << 19, 'f');
        // Each of the first four pages has two buttons, one to an existing page and one to a
        // missing page, which gives the 8 index lines and 4 warnings checked below. The "\r" on
        // page 2 splits its first line when read back, so row "0002.html|3" means "x". Page 3
        // holds two fillers of 1.5 MiB each, page 4 one line of 5 MiB.
        const std::vector<std::vector<std::string>> bodies = {
            { "plain", button("0002.html", "Two") + " and " + button("0009.html", "Gone"), "after" },
            { button("0001.html", "One") + "\rsplit " + button("0008.html", "Lost"), "x" },
            { filler, button("0003.html", "Big") + button("0007.html", "Far"), filler },
            { std::string(std::size_t { 5 } << 20, 'h'), button("0004.html", "Huge"),
              button("0006.html", "Void") },
            { "no buttons", "here" },
        };
        for (std::size_t i = 0; i < bodies.size(); ++i)
            fixture.writePage(static_cast<std::int32_t>(i) + 1, bodies[i]);
        for (const char* row : { "0001.html|2", "0002.html|3", "0003.html|3", "0004.html|2" })
            fixture.addLineReference(row);
        // Counted before the store writes the pages, so files it leaves open raise the number
        // until the pass has closed them.
        const std::size_t descriptorsBefore = openDescriptors();
        if (kept != Kept::Nothing)
            fixture.writeThroughStore();
        Outcome outcome;
        outcome.indexLines = fixture.runPass();
        EXPECT_EQ(openDescriptors(), descriptorsBefore);
        outcome.warnings = fixture.guide.warningList.entries();
        outcome.messages = fixture.ui.messages.size();
        for (std::int32_t page = 1; page <= fixture.guide.PageCount; ++page)
            outcome.pages.push_back(testing::readBytes(fixture.pagePath(page)));
        return outcome;
    };

    const Outcome read = resolve(Kept::Nothing);
    EXPECT_EQ(read.indexLines.size(), 8u);
    EXPECT_EQ(read.warnings.size(), 4u);
    for (const Kept kept : { Kept::Lines, Kept::LinesAndFiles }) {
        const Outcome outcome = resolve(kept);
        EXPECT_EQ(outcome.indexLines, read.indexLines);
        EXPECT_EQ(outcome.warnings, read.warnings);
        EXPECT_EQ(outcome.messages, read.messages);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print pages of several megabytes on
        // a mismatch.
        EXPECT_TRUE(outcome.pages == read.pages);
    }
}

TEST(ResolutionPass, LineReferencesBeyondTheAnchorListCapacityAreRefusedOnce)
{
    PageSetFixture fixture;
    fixture.writePage(1, numberedBody(3));
    fixture.writePage(2, numberedBody(3));
    const auto slots = static_cast<std::size_t>(capacity::AnchorLineList) + 1;
    for (std::size_t i = 0; i < slots; ++i)
        fixture.addLineReference("0001.html|1");
    fixture.addLineReference("0001.html|3");
    fixture.addLineReference("0002.html|2");

    fixture.runPass();

    EXPECT_EQ(testing::fileLines(fixture.pagePath(1)), anchoredPage(numberedBody(3), { 1 }));
    EXPECT_EQ(testing::fileLines(fixture.pagePath(2)), anchoredPage(numberedBody(3), { 2 }));
    // A refused row is not blanked as used rows are. The row for page 2 comes after it and still
    // works, so a full list for one page does not affect the next.
    EXPECT_EQ(fixture.guide.ButtonRefList[slots], u"0001.html|3");
    ASSERT_EQ(fixture.guide.warningList.count(), 1);
    EXPECT_TRUE(contains(fixture.guide.warningList.entries()[0], u"line anchors"));
}

} // namespace
} // namespace tessarine::convert
