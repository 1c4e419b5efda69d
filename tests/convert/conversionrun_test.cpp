/*
 * Runs whole conversions on guides written to a temporary place and checks what is left behind:
 * the run's outcome, the pages on disk, the guide and program state, and the messages shown. Most
 * tests go through the fixture, which writes a guide and converts it; two call ConvertGuide
 * directly to cover the file dialog. Parameterized tables cover folder names, accepted and
 * rejected first lines, guides that cannot be opened and page sets that cannot be written. The
 * rest covers sorted and limited warnings, the order of lines written on another thread, and which
 * tables outlive a run.
 */
#include "convert/guidestate.h"
#include "testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;
using testing::ConversionFixture;

struct FolderNameCase {
    const char16_t* guidePath;
    const char16_t* folderName;
};

class PageSetFolderNameTest : public ::testing::TestWithParam<FolderNameCase> { };

// Only the file name counts, and only ".guide" with its dot in lower case is removed, wherever it
// stands: "guide.guide" keeps its first word, while "a.guide.guide" loses both endings.
TEST_P(PageSetFolderNameTest, RemovesEveryDotGuideCaseSensitively)
{
    EXPECT_EQ(pageSetFolderNameFor(GetParam().guidePath), Text(GetParam().folderName));
}

INSTANTIATE_TEST_SUITE_P(Cases, PageSetFolderNameTest,
                         ::testing::Values(FolderNameCase { u"/x/readme.guide", u"readme_HTML" },
                                           FolderNameCase { u"/x/guide.guide", u"guide_HTML" },
                                           FolderNameCase { u"/x/a.guide.guide", u"a_HTML" },
                                           FolderNameCase { u"/x/A.Guide", u"A.Guide_HTML" },
                                           FolderNameCase { u"/x/NOTES.GUIDE", u"NOTES.GUIDE_HTML" },
                                           FolderNameCase { u"/x.guide/tool_unpacked.guide",
                                                            u"tool_unpacked_HTML" }));

// Two nodes make two pages, which the tests below rely on when they look for 0001.html and
// 0002.html or expect a PageCount of 2.
const char* kTwoNodes
    = "@database g\n@node main \"Main\"\nHello\n@endnode\n@node two \"Two\"\nWorld\n@endnode\n";

TEST(ConversionRun, WritesThePageSetNextToTheProgramWithItsStylesheet)
{
    ConversionFixture fixture;
    EXPECT_EQ(fixture.convert(fixture.writeGuide("demo.guide", kTwoNodes)), RunOutcome::Converted);
    const fs::path folder = toPath(fixture.program.ProgramFolder) / "demo_HTML";
    EXPECT_EQ(fixture.pageSetFolder(), folder);
    EXPECT_TRUE(fs::exists(folder / "0001.html"));
    EXPECT_TRUE(fs::exists(folder / "0002.html"));
    // Compared byte for byte with the stylesheet in the data folder, so any change made while
    // copying would show.
    EXPECT_EQ(testing::readBytes(folder / "guide.css"),
              testing::readBytes(fs::path(TESSARINE_DATA_DIR) / "guide.css"));
    EXPECT_EQ(fixture.guide.PageCount, 2);
    // The folder is remembered with a slash at its end.
    EXPECT_EQ(fixture.program.LastGuideFolder, convert::fromPath(fixture.root.path() / "guides") + u"/");
    EXPECT_EQ(fixture.ui.progressLabel, u"Loading AmigaGuide File");
    EXPECT_EQ(fixture.ui.progressMaximum, 2);
}

// A guide of two nodes never writes page 9, so whether 0009.html is still there tells which folder
// was cleared. The text file shows that clearing takes old pages and leaves other files alone.
TEST(ConversionRun, StoreHtmlInTempWritesUnderTheWorkFolderAndClearsOnlyTheProgramFolder)
{
    ConversionFixture fixture;
    const fs::path programPages = toPath(fixture.program.ProgramFolder) / "demo_HTML";
    const fs::path workPages = toPath(fixture.program.WorkFolder) / "demo_HTML";
    testing::writeBytes(programPages / "0009.html", "old");
    testing::writeBytes(programPages / "keep.txt", "old");
    testing::writeBytes(workPages / "0009.html", "old");

    fixture.program.StoreHtmlInTemp = 1;
    fixture.convert(fixture.writeGuide("demo.guide", kTwoNodes));

    EXPECT_EQ(fixture.pageSetFolder(), workPages);
    EXPECT_TRUE(fs::exists(workPages / "0001.html"));
    EXPECT_TRUE(fs::exists(workPages / "0009.html"));
    EXPECT_FALSE(fs::exists(programPages / "0009.html"));
    EXPECT_TRUE(fs::exists(programPages / "keep.txt"));
}

TEST(ConversionRun, ConvertingTwiceGivesTheSamePages)
{
    ConversionFixture fixture;
    const Text path = fixture.writeGuide("demo.guide", kTwoNodes);
    fixture.convert(path);
    const std::string first = testing::readBytes(fixture.pageSetFolder() / "0001.html");
    fixture.convert(path);
    EXPECT_EQ(testing::readBytes(fixture.pageSetFolder() / "0001.html"), first);
    // The count is 2 and not 4: the second run starts from empty node tables instead of adding to
    // those of the first.
    EXPECT_EQ(fixture.guide.NodeCount(), 2);
}

// No chosen file is set on the recording interface, which stands for a cancelled dialog. The
// dialog opens in the last guide folder, and the old guide path is emptied even though nothing
// gets converted.
TEST(ConversionRun, ACancelledDialogEndsTheRunSilently)
{
    ConversionFixture fixture;
    fixture.program.LastGuideFolder = u"/start/here/";
    fixture.program.GuidePath = u"/some/old.guide";
    RunContext run { fixture.program, fixture.guide, fixture.ui, nullptr };
    EXPECT_EQ(ConvertGuide(run).outcome, RunOutcome::NoFileChosen);
    EXPECT_EQ(fixture.program.GuidePath, u"");
    EXPECT_EQ(fixture.ui.dialogStartFolders, std::vector<Text> { u"/start/here/" });
    EXPECT_TRUE(fixture.ui.messages.empty());
}

TEST(ConversionRun, TheChosenFileIsConverted)
{
    ConversionFixture fixture;
    // The recording interface hands this path back when the run opens its dialog.
    fixture.ui.chosenFile = fixture.writeGuide("demo.guide", kTwoNodes);
    RunContext run { fixture.program, fixture.guide, fixture.ui, nullptr };
    EXPECT_EQ(ConvertGuide(run).outcome, RunOutcome::Converted);
    EXPECT_EQ(fixture.guide.PageCount, 2);
}

struct IntakeCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    // A std::string and not a C string, because packed files hold zero bytes.
    std::string bytes;
    const char16_t* title; // nullptr when the guide is accepted
    const char16_t* text;
};

class IntakeTest : public ::testing::TestWithParam<IntakeCase> { };

TEST_P(IntakeTest, AcceptsOrRejectsByTheFirstLine)
{
    ConversionFixture fixture;
    const RunOutcome outcome = fixture.convert(fixture.writeGuide("in.guide", GetParam().bytes));
    if (GetParam().title == nullptr) {
        EXPECT_EQ(outcome, RunOutcome::Converted);
        EXPECT_TRUE(fixture.ui.messages.empty());
        // Leaves before the checks below, which would build a Text from the null title.
        return;
    }
    EXPECT_EQ(outcome, RunOutcome::Rejected);
    ASSERT_EQ(fixture.ui.messages.size(), 1u);
    EXPECT_EQ(fixture.ui.messages[0].title, Text(GetParam().title));
    EXPECT_EQ(fixture.ui.messages[0].text, Text(GetParam().text));
    // A rejected guide must not leave an empty page set folder behind.
    EXPECT_FALSE(fs::exists(toPath(fixture.program.ProgramFolder) / "in_HTML"));
}

const char16_t* kNotAGuide = u"The file appear not to be an Amigaguide file!";
const char16_t* kPowerPacked = u"ID [PP20] The file is compressed with PowerPacker and unpacking failed. "
                               u"Please check/decompress first!";
const char16_t* kXpk
    = u"ID [XPK] The file is still compressed with XPK and no unpacker found. Please check/decompress first!";

// The match is strict: a leading blank, an empty first line, a byte order mark or a lower case
// "pp20" each give the plain box. A lone carriage return ends a line as well. The XPK bytes need
// their length of 13 (4 for the mark, 4 for the size, 5 for "NUKE" and the line end), since the
// string would otherwise stop at its first zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntakeTest,
    ::testing::Values(IntakeCase { "database", "@database x\n", nullptr, nullptr },
                      IntakeCase { "version", "$VER: x 1.0\n@node a\n", nullptr, nullptr },
                      IntakeCase { "crOnly", "@database x\r@node a\rtext\r@endnode\r", nullptr, nullptr },
                      IntakeCase { "blankFirst", " @database x\n", u"Warning!", kNotAGuide },
                      IntakeCase { "emptyFirstLine", "\n@database x\n", u"Warning!", kNotAGuide },
                      IntakeCase { "emptyFile", "", u"Warning!", kNotAGuide },
                      IntakeCase { "utf8Bom", "\xEF\xBB\xBF@database x\n", u"Warning!", kNotAGuide },
                      IntakeCase { "lowerCasePp20", "pp20rest", u"Warning!", kNotAGuide },
                      IntakeCase { "powerPacked", "PP20\x01\x02", u"Compressed file detected", kPowerPacked },
                      IntakeCase { "xpk", std::string("XPKF\0\0\0\x10NUKE\n", 13),
                                   u"Compressed file detected", kXpk }),
    [](const ::testing::TestParamInfo<IntakeCase>& info) { return std::string(info.param.name); });

// Each reason a guide cannot be opened gets its own box naming the file; the plain "not a guide"
// box stays for a readable file that is no guide.
struct CauseCase {
    const char* name;
    // Puts something (or nothing) at `path`; false skips the case.
    std::function<bool(const fs::path& path)> make;
    const char16_t* text; // {path} stands for the guide's path
};

class CauseTest : public ::testing::TestWithParam<CauseCase> { };

TEST_P(CauseTest, IsNamedInOneBox)
{
    ConversionFixture fixture;
    const fs::path path = fixture.root.path() / "guides" / "Tool.guide";
    // Makes only the folder around the guide, so the case that puts nothing there fails on the
    // missing file and not on a missing folder.
    fs::create_directories(path.parent_path());
    if (!GetParam().make(path))
        GTEST_SKIP() << "permission bits do not stop this user";

    EXPECT_EQ(fixture.convert(fromPath(path)), RunOutcome::Rejected);

    ASSERT_EQ(fixture.ui.messages.size(), 1u);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Warning!");
    // A copy, because replaceAll edits in place and the parameter is shared and const.
    Text text = GetParam().text;
    replaceAll(text, u"{path}", fromPath(path));
    EXPECT_EQ(fixture.ui.messages[0].text, text);
    EXPECT_FALSE(fs::exists(toPath(fixture.program.ProgramFolder) / "Tool_HTML"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CauseTest,
    ::testing::Values(
        CauseCase { "Missing", [](const fs::path&) { return true; }, u"The file was not found:\n{path}" },
        CauseCase { "Folder", [](const fs::path& path) { return fs::create_directory(path); },
                    u"This is a folder, not a guide file:\n{path}" },
        // A named pipe would keep the run waiting for a writer.
        CauseCase { "NamedPipe", [](const fs::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
                    u"The file cannot be read:\n{path}\n(not a regular file)" },
        CauseCase { "Unreadable",
                    [](const fs::path& path) {
                        // The content is a valid guide, so the permission bits alone can cause the
                        // rejection.
                        testing::writeBytes(path, "@database x\n");
                        fs::permissions(path, fs::perms::none);
                        // The superuser reads files whatever their permission bits say, so for
                        // that user the case is skipped.
                        return ::geteuid() != 0;
                    },
                    u"The file cannot be read:\n{path}\n(Permission denied)" },
        CauseCase { "NotAGuide",
                    [](const fs::path& path) {
                        testing::writeBytes(path, "Just some text.\n");
                        return true;
                    },
                    u"The file appear not to be an Amigaguide file!" }),
    [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

// Rejection comes before the guide state is reset: after the bad file, the page count and folder
// name still describe the first guide, whose pages can go on being shown.
TEST(ConversionRun, APackedOrRejectedGuideLeavesThePreviousConversionAlone)
{
    ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("demo.guide", kTwoNodes));
    fixture.convert(fixture.writeGuide("bad.guide", "not a guide\n"));
    EXPECT_EQ(fixture.guide.PageCount, 2);
    EXPECT_EQ(fixture.guide.PageSetFolderName, u"demo_HTML");
}

// A PageSet that cannot be written whole ends the run with its first failure, never as converted.
struct WriteFailureCase {
    const char* name;
    // Makes the place unwritable; returns the path the failure must name.
    std::function<fs::path(ConversionFixture&)> spoil;
    // Must equal the reported message exactly. Apart from the file in the way, these are the
    // system's own error texts.
    const char* reason;
    // A failure while the pages are written ends the run before the viewer is pointed at them.
    bool firstPassReported;
};

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> { };

TEST_P(WriteFailureTest, EndsTheRunWithThePathAndTheReason)
{
    ConversionFixture fixture;
    // Runs before the guide is written and may change program settings, so it has to come before
    // the conversion. An empty path means the failure cannot be brought about here.
    const fs::path expectedPath = GetParam().spoil(fixture);
    if (expectedPath.empty())
        GTEST_SKIP() << "permission bits do not stop this user";

    // The name t.guide fixes the folder t_HTML that the cases below prepare and expect; the two
    // have to change together.
    EXPECT_EQ(fixture.convert(fixture.writeGuide("t.guide", kTwoNodes)), RunOutcome::WriteFailed);

    // Stops the test here if there is no failure, since the lines below read through the optional.
    ASSERT_TRUE(fixture.lastRun.failure.has_value());
    EXPECT_EQ(fixture.lastRun.failure->code, ErrorCode::CannotWrite);
    EXPECT_EQ(fixture.lastRun.failure->path, expectedPath);
    EXPECT_EQ(fixture.lastRun.failure->message, GetParam().reason);
    EXPECT_EQ(fixture.ui.firstPass.size(), GetParam().firstPassReported ? 1U : 0U);
    EXPECT_TRUE(fixture.ui.messages.empty()) << "the caller reports the failure, once";
}

fs::path programFolder(const ConversionFixture& fixture)
{
    return toPath(fixture.program.ProgramFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailureTest,
    ::testing::Values(
        WriteFailureCase { "FileWhereThePageSetFolderGoes",
                           [](ConversionFixture& fixture) {
                               testing::writeBytes(programFolder(fixture) / "t_HTML", "not a folder");
                               return programFolder(fixture) / "t_HTML";
                           },
                           "a file of that name is in the way", false },
        WriteFailureCase { "ProgramFolderBelowARegularFile",
                           [](ConversionFixture& fixture) {
                               testing::writeBytes(fixture.root.path() / "plain", "");
                               // The program folder lies below a regular file, so no folder can be
                               // created there. The failure names the page set folder, not the
                               // file that blocks it.
                               fixture.program.ProgramFolder = fixture.root.text() + u"plain/pages/";
                               return fixture.root.path() / "plain" / "pages" / "t_HTML";
                           },
                           "Not a directory", false },
        WriteFailureCase { "ReadOnlyProgramFolder",
                           [](ConversionFixture& fixture) {
                               if (::geteuid() == 0)
                                   return fs::path();
                               // Without the write bit the folder can still be entered and listed,
                               // but nothing can be created in it.
                               fs::permissions(programFolder(fixture),
                                               fs::perms::owner_read | fs::perms::owner_exec);
                               return programFolder(fixture) / "t_HTML";
                           },
                           "Permission denied", false },
        WriteFailureCase { "FolderWhereAPageGoes",
                           [](ConversionFixture& fixture) {
                               // A folder takes the name of the second page, so the run fails
                               // after the first page had its turn. Clearing old pages does not
                               // remove it.
                               fs::create_directories(programFolder(fixture) / "t_HTML" / "0002.html");
                               return programFolder(fixture) / "t_HTML" / "0002.html";
                           },
                           "Is a directory", false },
        // The device takes no byte: every write fails as on a full disk.
        WriteFailureCase { "PageOnAFullDevice",
                           [](ConversionFixture& fixture) {
                               // Not every system has this device; without it the case is skipped.
                               if (!fs::exists("/dev/full"))
                                   return fs::path();
                               // Old pages are cleared from the folder next to the program, not
                               // from the work folder.
                               fixture.program.StoreHtmlInTemp = 1;
                               fs::create_directories(toPath(fixture.program.WorkFolder) / "t_HTML");
                               // Opening the page follows the link to the device. The failure has
                               // to name the page's own path and not the link's target.
                               fs::create_symlink(
                                   "/dev/full", toPath(fixture.program.WorkFolder) / "t_HTML" / "0001.html");
                               return toPath(fixture.program.WorkFolder) / "t_HTML" / "0001.html";
                           },
                           "No space left on device", false },
        WriteFailureCase { "FolderWhereTheIndexPageGoes",
                           [](ConversionFixture& fixture) {
                               // The index page is written after the first pass, so the viewer has
                               // already been told of the pages when this failure comes.
                               fs::create_directories(programFolder(fixture) / "t_HTML" / "guide_index.html");
                               return programFolder(fixture) / "t_HTML" / "guide_index.html";
                           },
                           "Is a directory", true }),
    [](const ::testing::TestParamInfo<WriteFailureCase>& info) { return std::string(info.param.name); });

// Bytes 0 to 3 hold the mark and 4 to 7 the size. The name's field starts at byte 8 with a blank,
// which is dropped, so "SQSH" at bytes 9 to 12 remains. The explicit length of 15 keeps the zero
// bytes from ending the string.
TEST(ConversionRun, TheXpkPackerNameIsReadFromByteEight)
{
    ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("t.xpk", std::string("XPKF\0\0\x0A\x10 SQSH\x01\x02", 15)));
    EXPECT_EQ(fixture.program.XpkPackerId, u"SQSH");
    EXPECT_EQ(fixture.program.SourceLabel, u"/ Verifying XPK compressed [SQSH]");
}

// By code unit the blank (0x20) comes first, then "<" (0x3C), then capitals, then small letters,
// which puts "apple" last. An order that ignores case would put it near the front.
TEST(Warnings, AreSortedByCodeUnitsAtTheEndOfTheFirstPass)
{
    GuideState guide;
    guide.warningList.add(u"No node link found: 'x' in file: 0001.html");
    guide.warningList.add(u"Bad Character found: y");
    guide.warningList.add(u"Could not resolve node link: 'z' in file: 0001.html");
    guide.warningList.add(u" leading blank");
    guide.warningList.add(u"<lt");
    guide.warningList.add(u"apple");
    guide.warningList.sortWarnings();
    EXPECT_EQ(guide.warningList.entries(),
              (std::vector<Text> { u" leading blank", u"<lt", u"Bad Character found: y",
                                   u"Could not resolve node link: 'z' in file: 0001.html",
                                   u"No node link found: 'x' in file: 0001.html", u"apple" }));
}

// Ten more rows than fit are added. The list ends with one row above its capacity, and that last
// row is the note instead of another "w".
TEST(Warnings, AFullListKeepsOneNoteAndDropsTheRest)
{
    WarningList list;
    for (int i = 0; i < capacity::WarningList + 10; ++i)
        list.add(u"w");
    EXPECT_EQ(list.count(), capacity::WarningList + 1);
    EXPECT_NE(list.entries().back(), u"w");
}

// Pages are written on a thread of their own while the next lines are converted: over many batches
// of lines and pages, every line still lands in its page and the warnings keep the order of the
// lines that raised them.
TEST(ConversionRun, LinesWrittenApartKeepTheirPagesAndTheirWarningsInOrder)
{
    std::string text = "@database w\n";
    constexpr int kNodes = 4;
    constexpr int kLinesPerNode = 700;
    for (int node = 1; node <= kNodes; ++node) {
        text += "@node n" + std::to_string(node) + "\n";
        // Even lines link to a node that does not exist and raise one warning each; odd lines are
        // plain. The number in the link, node * 1000 + line, is unique because lines stay below
        // 1000.
        for (int line = 0; line < kLinesPerNode; ++line)
            text += line % 2 == 0 ? "@{b}see @{\"x\" link n" + std::to_string(node * 1000 + line) + "}@{ub}\n"
                                  : "plain text\n";
        text += "@endnode\n";
    }
    ConversionFixture fixture;
    ASSERT_EQ(fixture.convert(fixture.writeGuide("w.guide", text)), RunOutcome::Converted);
    const std::vector<Text>& warnings = fixture.guide.warningList.entries();
    // 4 nodes with 350 linking lines each give 1400 warnings.
    ASSERT_EQ(warnings.size(), std::size_t { kNodes * kLinesPerNode / 2 });
    std::vector<Text> expected;
    for (int node = 1; node <= kNodes; ++node) {
        for (int line = 0; line < kLinesPerNode; line += 2)
            expected.push_back(u"Could not resolve node link: 'n" + decimal(node * 1000 + line)
                               + u"' in file: " + fourDigits(node) + u".html");
    }
    // The run sorts its warnings at the end of the first pass, so the expected ones are sorted in
    // the same way.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warnings, expected);
    const auto body = testing::bodyLines(fixture.pageLines("0004.html"));
    ASSERT_EQ(body.size(), std::size_t { kLinesPerNode });
    EXPECT_EQ(body[1], "plain text");
    EXPECT_TRUE(body[698].starts_with("<b>see <!-- \xA4"
                                      "b\xA4 --><input class=\"button2\""));
    EXPECT_TRUE(body[698].ends_with("value=\"x\"></b>"));
}

// Macro rows live in the program's tag table and outlast the guide that defined them, while node,
// page and info tables belong to the guide and start empty each time. The second guide has no
// macro and no node, so whatever is still counted came from the first.
TEST(ConversionRun, ResetEmptiesTheGuideTablesButKeepsMacroRows)
{
    ConversionFixture fixture;
    fixture.convert(
        fixture.writeGuide("m.guide", "@database m\n@macro bold \"@{b}$1@{ub}\"\n@node a\n@endnode\n"));
    const std::int32_t tagCount = fixture.program.tagTable.TagCount();
    // The fixed rows are always present; the one on top is the macro "bold".
    EXPECT_EQ(tagCount, TagTable::kFixedRows + 1);
    fixture.convert(fixture.writeGuide("n.guide", "@database n\n"));
    EXPECT_EQ(fixture.program.tagTable.TagCount(), tagCount);
    EXPECT_EQ(fixture.guide.GuideInfoList, std::vector<Text> { u"@database n" });
    EXPECT_EQ(fixture.guide.NodeCount(), 0);
    EXPECT_EQ(fixture.guide.PageCount, 0);
}

// Two nodes more than the table holds are written, which goes beyond the page limit too. The run
// still counts as converted, and each limit adds one warning, however many nodes or pages it turns
// away.
TEST(ConversionRun, StopsAtTheNodeTableAndPageLimitsWithOneWarningEach)
{
    std::string guide = "@database big\n";
    for (int i = 1; i <= capacity::NodeTable + 2; ++i)
        guide += "@node n" + std::to_string(i) + "\n" + std::to_string(i) + "\n@endnode\n";
    ConversionFixture fixture;
    ASSERT_EQ(fixture.convert(fixture.writeGuide("big.guide", guide)), RunOutcome::Converted);
    EXPECT_EQ(fixture.guide.NodeCount(), capacity::NodeTable);
    EXPECT_EQ(fixture.guide.PageCount, capacity::MaxPages);
    // The last page allowed exists and the next does not, so page names stay at four digits.
    EXPECT_TRUE(fs::exists(fixture.pageSetFolder() / "9999.html"));
    EXPECT_FALSE(fs::exists(fixture.pageSetFolder() / "10000.html"));
    EXPECT_EQ(fixture.guide.warningList.count(), 2);
    // The bodies of the nodes beyond the limit are read, not taken for guide-wide lines.
    EXPECT_EQ(fixture.guide.GuideInfoList, std::vector<Text> { u"@database big" });
}

} // namespace
} // namespace tessarine::convert
