/*
 * Checks the note that a conversion leaves in its PageSet folder and the decisions based on it.
 * The note names the guide that the pages came from, which lets two guides of the same name get
 * separate folders. It also records whether the run was finished, so that a later start can tell
 * if the pages are still current and restore the guide's tables from it without converting. The
 * tests either run real conversions and read the note back, or write notes by hand with
 * writePageSetStamp.
 */
#include "convert/guidestate.h"
#include "convert/pagesetstamp.h"
#include "testsupport.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;
using testing::ConversionFixture;

// One stale case looks for "Hello" in this text and changes it, so the word has to stay in.
const char* kTwoNodes = "@database g\n@node main \"Main\"\nHello from @{\"two\" link two}\n@endnode\n"
                        "@node two \"Two\"\nWorld\n@endnode\n";

// Folders that already hold pages, and which of them a guide from "guides/a/Main.guide" gets.
struct FolderChoiceCase {
    // May hold spaces and punctuation; they are removed when the test name is made.
    const char* name;
    // Folder name -> the guide its note names ("" for a folder without a note); "a" and "b" stand
    // for guides/a/Main.guide and guides/b/Main.guide.
    std::vector<std::pair<std::string, std::string>> programFolders;
    std::vector<std::pair<std::string, std::string>> workFolders;
    std::int32_t storeHtmlInTemp;
    // The bare folder name, without the base folder it would be placed in.
    const char* expected;
};

class PageSetFolderChoiceTest : public ::testing::TestWithParam<FolderChoiceCase> { };

// Nothing is converted here: the case only sets up folders and notes and asks for a name.
TEST_P(PageSetFolderChoiceTest, GivesEachGuideAFolderNoOtherGuideClaims)
{
    ConversionFixture fixture;
    fixture.program.StoreHtmlInTemp = GetParam().storeHtmlInTemp;
    // Gives just a path; the test creates no guide there. Other letters work too, as with "c" for
    // a third guide.
    const auto guideOf = [&](const std::string& letter) {
        return fromPath(fixture.root.path() / "guides" / letter / "Main.guide");
    };
    const auto place
        = [&](const Text& base, const std::vector<std::pair<std::string, std::string>>& folders) {
              for (const auto& [folder, owner] : folders) {
                  // Joined without a separator, so the base folder's text has to end in one.
                  const Text path = base + fromUtf8(folder);
                  fs::create_directories(toPath(path));
                  if (!owner.empty()) {
                      PageSetStamp stamp;
                      stamp.source.path = guideOf(owner);
                      // On failure this leaves only the lambda, and the test goes on with the
                      // folders made so far.
                      ASSERT_TRUE(writePageSetStamp(path, stamp));
                  }
              }
          };
    place(fixture.program.ProgramFolder, GetParam().programFolders);
    place(fixture.program.WorkFolder, GetParam().workFolders);

    EXPECT_EQ(toUtf8(choosePageSetFolderName(fixture.program, guideOf("a"))), GetParam().expected);
}

// A suffix is counted up until a folder is free or the guide's own. With Main_HTML noted for b and
// Main_HTML_2 for c, guide a gets Main_HTML_3; if the second folder were noted for a, it would get
// that one back. A folder without a note is taken as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageSetFolderChoiceTest,
    ::testing::Values(
        FolderChoiceCase { "nothing there yet", {}, {}, 0, "Main_HTML" },
        FolderChoiceCase { "its own earlier pages", { { "Main_HTML", "a" } }, {}, 0, "Main_HTML" },
        FolderChoiceCase { "pages of unknown origin", { { "Main_HTML", "" } }, {}, 0, "Main_HTML" },
        FolderChoiceCase { "another guide of that name", { { "Main_HTML", "b" } }, {}, 0, "Main_HTML_2" },
        FolderChoiceCase { "its own suffixed folder",
                           { { "Main_HTML", "b" }, { "Main_HTML_2", "a" } },
                           {},
                           0,
                           "Main_HTML_2" },
        FolderChoiceCase {
            "two others before it", { { "Main_HTML", "b" }, { "Main_HTML_2", "c" } }, {}, 0, "Main_HTML_3" },
        // Every run clears old pages next to the program, wherever it writes its own.
        FolderChoiceCase {
            "another's pages beside the program", { { "Main_HTML", "b" } }, {}, 1, "Main_HTML_2" },
        FolderChoiceCase {
            "another's pages in the work folder", {}, { { "Main_HTML", "b" } }, 1, "Main_HTML_2" }),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names may not contain spaces or punctuation, so "its own earlier pages" becomes
        // "itsownearlierpages". Names must still differ after this. The cast is needed because
        // isalnum is undefined for negative char values.
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST(PageSetStamp, SameNamedGuidesFromTwoFoldersKeepTheirOwnPages)
{
    ConversionFixture fixture;
    const Text first = fixture.writeGuide("a/Main.guide", "@node main\nPage of A\n@endnode\n");
    const Text second = fixture.writeGuide("b/Main.guide", "@node main\nPage of B\n@endnode\n");
    // Looks up the folder at each call, so it reads the page of whichever guide was converted
    // last.
    const auto pageText = [&] { return testing::readBytes(fixture.pageSetFolder() / "0001.html"); };

    ASSERT_EQ(fixture.convert(first), RunOutcome::Converted);
    EXPECT_EQ(fixture.guide.PageSetFolderName, u"Main_HTML");
    const fs::path firstFolder = fixture.pageSetFolder();
    ASSERT_EQ(fixture.convert(second), RunOutcome::Converted);
    EXPECT_EQ(fixture.guide.PageSetFolderName, u"Main_HTML_2");
    EXPECT_NE(pageText().find("Page of B"), std::string::npos);

    // Converting the first again goes back to its own folder and leaves the second's pages alone.
    ASSERT_EQ(fixture.convert(first), RunOutcome::Converted);
    EXPECT_EQ(fixture.pageSetFolder(), firstFolder);
    EXPECT_NE(pageText().find("Page of A"), std::string::npos);
    // Read by its full path, since the fixture's folder is that of the first guide again by now.
    const std::string secondPage
        = testing::readBytes(toPath(fixture.program.ProgramFolder) / "Main_HTML_2" / "0001.html");
    EXPECT_NE(secondPage.find("Page of B"), std::string::npos);
}

TEST(PageSetStamp, AFinishedRunCanBeShownAgainAsItLeftTheTables)
{
    ConversionFixture fixture;
    // The link leads to a node that does not exist, which gives the run a warning to store in the
    // note.
    const Text path = fixture.writeGuide("demo.guide",
                                         "@database g\n@node main \"Main\"\nSee @{\"x\" link "
                                         "nowhere}\n@endnode\n@node two\nWorld\n@endnode\n");
    ASSERT_EQ(fixture.convert(path), RunOutcome::Converted);
    const std::optional<PageSetStamp> stamp = readPageSetStamp(fixture.guide.pageSetFolder);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_TRUE(isStampCurrent(*stamp, fixture.program, path));

    // Starts empty, so whatever is compared below can only have come from the note and the two
    // folder arguments.
    GuideState restored;
    ASSERT_TRUE(
        restoreGuideState(*stamp, restored, fixture.guide.PageSetFolderName, fixture.guide.pageSetFolder));
    EXPECT_EQ(restored.PageCount, fixture.guide.PageCount);
    EXPECT_EQ(restored.FirstPageName, fixture.guide.FirstPageName);
    EXPECT_EQ(restored.pageSetFolder, fixture.guide.pageSetFolder);
    ASSERT_EQ(restored.NodeCount(), 2);
    Text page;
    ASSERT_TRUE(restored.nodeTable.lookup(u"two", page));
    EXPECT_EQ(page, u"0002.html");
    EXPECT_EQ(restored.warningList.entries(), fixture.guide.warningList.entries());
    // Without this check, two empty lists would also pass the comparison above.
    EXPECT_FALSE(restored.warningList.empty());
    EXPECT_EQ(restored.sortedWarningCount, fixture.guide.sortedWarningCount);
    EXPECT_EQ(restored.GuideInfoList, fixture.guide.GuideInfoList);
}

// What makes converted pages stale.
struct StaleCase {
    const char* name;
    // Makes the pages stale after the conversion. It may alter the guide file, the program's
    // settings or the note as read into memory; the note on disk is left alone.
    std::function<void(ConversionFixture&, const Text& guide, PageSetStamp& stamp)> change;
};

class StaleStampTest : public ::testing::TestWithParam<StaleCase> { };

TEST_P(StaleStampTest, IsNotTakenForCurrent)
{
    ConversionFixture fixture;
    const Text path = fixture.writeGuide("demo.guide", kTwoNodes);
    ASSERT_EQ(fixture.convert(path), RunOutcome::Converted);
    // Not const, because some cases change the note itself before it is judged.
    std::optional<PageSetStamp> stamp = readPageSetStamp(fixture.guide.pageSetFolder);
    ASSERT_TRUE(stamp.has_value());
    GetParam().change(fixture, path, *stamp);
    EXPECT_FALSE(isStampCurrent(*stamp, fixture.program, path));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleStampTest,
    ::testing::Values(
        StaleCase { "GuideGrew",
                    [](ConversionFixture&, const Text& guide, PageSetStamp&) {
                        testing::writeBytes(toPath(guide), std::string(kTwoNodes) + "more\n");
                    } },
        StaleCase { "GuideRewrittenSameSize",
                    [](ConversionFixture&, const Text& guide, PageSetStamp&) {
                        const fs::path file = toPath(guide);
                        std::string bytes = testing::readBytes(file);
                        // One letter for another keeps the size, so only the time of the file can
                        // give the change away.
                        bytes[bytes.find("Hello")] = 'J';
                        testing::writeBytes(file, bytes);
                        // Moved on by two seconds, because a rewrite right after the conversion
                        // could otherwise end up with the same time stamp.
                        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
                    } },
        StaleCase { "GuideGone",
                    [](ConversionFixture&, const Text& guide, PageSetStamp&) { fs::remove(toPath(guide)); } },
        StaleCase { "OtherConverter",
                    [](ConversionFixture&, const Text&, PageSetStamp& s) { s.converter += u"x"; } },
        StaleCase { "OtherBadCharsSetting",
                    [](ConversionFixture& f, const Text&, PageSetStamp&) { f.program.RemoveBadChars = 1; } },
        StaleCase { "RunNotFinished",
                    [](ConversionFixture&, const Text&, PageSetStamp& s) { s.complete = false; } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageSetStamp, TextsWithLineBreaksAndBackslashesReadBackWhole)
{
    testing::TemporaryFolder root;
    PageSetStamp stamp;
    // A backslash followed by n and a real line break in one path, so an escape that treats them
    // alike would be noticed.
    stamp.source.path = u"/guides/odd\\name\nwith break.guide";
    // More than 32 bits can hold.
    stamp.source.size = 12345678901ULL;
    // Times before the clock's epoch are negative and must keep their sign.
    stamp.source.modified = -42;
    stamp.complete = true;
    stamp.PageCount = 2;
    stamp.FirstPageName = u"0002.html";
    // The page name follows the last "|", so the key of the first row is "a|b".
    stamp.nodeRows = { u"a|b|0001.html", u"main|0002.html" };
    // The first warning holds a backslash with an n as plain text and also ends in a real CR LF;
    // reading it back must not swap the two.
    stamp.warnings = { u"first\\n warning\r\n", u"caf\u00e9 \u20ac" };
    stamp.GuideInfoList = { u"@author Me" };
    ASSERT_TRUE(writePageSetStamp(root.text(), stamp));

    const std::optional<PageSetStamp> back = readPageSetStamp(root.text());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->source, stamp.source);
    EXPECT_EQ(back->nodeRows, stamp.nodeRows);
    EXPECT_EQ(back->warnings, stamp.warnings);
    EXPECT_EQ(back->GuideInfoList, stamp.GuideInfoList);
    EXPECT_EQ(readPageSetOwner(root.text()), stamp.source.path);

    // A key holding "|" comes back as the same row.
    GuideState guide;
    ASSERT_TRUE(restoreGuideState(*back, guide, u"x_HTML", root.text()));
    // Node rows count from 1, so this is nodeRows[0].
    EXPECT_EQ(guide.nodeTable.row(1), u"a|b|0001.html");

    // A note whose rows do not number the pages in order is not used.
    PageSetStamp shuffled = *back;
    // Page 0002.html now comes before 0001.html.
    std::swap(shuffled.nodeRows[0], shuffled.nodeRows[1]);
    EXPECT_FALSE(restoreGuideState(shuffled, guide, u"x_HTML", root.text()));
    // The same guide held two nodes from the call that succeeded, so a refused note leaves it
    // empty and not with the old rows.
    EXPECT_EQ(guide.NodeCount(), 0);

    // The first line is not that of a note, so the source line after it must not be taken for an
    // owner.
    testing::writeBytes(root.path() / ".tessarine-pageset", "something else\nsource=/x\n");
    EXPECT_FALSE(readPageSetStamp(root.text()).has_value());
    EXPECT_FALSE(readPageSetOwner(root.text()).has_value());
}

} // namespace
} // namespace tessarine::convert
