/*
 * Checks conversions that write their pages to a separate folder first and put them in place only
 * when the run has finished. StagedFixture runs ConvertGuide in that mode with a user interface
 * that can ask to stop, and the tests compare folder contents before and after, or with those of a
 * plain conversion. A stopped run has to leave the earlier pages as they were, and no run may
 * leave a ".partial-" name behind. The last test uses PageSetStaging directly.
 */
#include "convert/conversionrun.h"
#include "convert/pagesetstaging.h"
#include "convert/pagesetstamp.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <map>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;
using testing::ConversionFixture;

// Builds a guide with the given number of nodes, the first named main and the others n2, n3 and so
// on, each with a link to main. The word goes into titles and text, so pages made with "Old" and
// "New" differ in their bytes even where their file names are the same.
std::string guideOf(int nodes, const std::string& word)
{
    std::string text = "@database demo.guide\n";
    for (int node = 1; node <= nodes; ++node) {
        const std::string name = node == 1 ? "main" : "n" + std::to_string(node);
        text += "@node " + name + " \"" + word + " " + std::to_string(node) + "\"\n" + word + " on page "
            + std::to_string(node) + ", see @{\"main\" link main}\n@endnode\n";
    }
    return text;
}

// Every file under a folder, by its path inside it, with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& folder)
{
    // Sorted by path, so two folders compare equal whatever order the file system lists them in.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are not recorded themselves, so an empty one makes no difference to a
        // comparison.
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = testing::readBytes(entry.path());
    }
    return files;
}

// Names in a folder that a run left beside the PageSet folders.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Only names directly in the folder are looked at, not those further down.
        if (name.find(".partial-") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// A user interface whose user asks to stop at a chosen point of the run.
class StoppingUserInterface : public testing::RecordingUserInterface {
public:
    std::int32_t stopAtPage = 0; // 0: never
    bool stopAtFirstPassEnd = false;
    bool stop = false;

    void progressSetValue(std::int32_t value) override
    {
        // Sets stop and does not clear it again when the value drops. Whoever converts again with
        // the same fixture must reset stop, or the next run is stopped as well.
        if (stopAtPage > 0 && value >= stopAtPage)
            stop = true;
    }
    void firstPassFinished(const FirstPassReport& report) override
    {
        // The base class still gets the report, because a later test counts the entries of
        // firstPass.
        RecordingUserInterface::firstPassFinished(report);
        stop = stop || stopAtFirstPassEnd;
    }
    bool stopRequested() override { return stop; }
};

// A ConversionFixture whose staged runs talk to the stopping user interface in place of the
// fixture's usual one. Reports of these runs are therefore found in stopping.
struct StagedFixture : ConversionFixture {
    StoppingUserInterface stopping;

    RunOutcome convertStaged(const Text& guidePath)
    {
        program.GuidePath = guidePath;
        program.pathFromCommandLine = true;
        RunContext run { program, guide, stopping, unpacker };
        // The one switch that makes the run write to a separate folder first.
        run.stagePageSet = true;
        return ConvertGuide(run).outcome;
    }
};

struct StopCase {
    const char* name;
    std::int32_t stopAtPage;
    bool stopAtFirstPassEnd;
};

class StoppedConversion : public ::testing::TestWithParam<StopCase> { };

TEST_P(StoppedConversion, LeavesTheLastPageSetAsItWas)
{
    StagedFixture fixture;
    const Text guidePath = fixture.writeGuide("demo.guide", guideOf(3, "Old"));
    ASSERT_EQ(fixture.convertStaged(guidePath), RunOutcome::Converted);
    const fs::path pages = toPath(fixture.program.ProgramFolder) / "demo_HTML";
    // A file that no conversion here writes, so the snapshot also shows that files of other origin
    // survive a stopped run.
    testing::writeBytes(pages / "demo.guide.txt", "exported earlier");
    const auto before = folderContents(pages);

    // The new guide has more nodes than the old one, so a run that wrote in place would show up as
    // changed pages and as extra ones.
    fixture.writeGuide("demo.guide", guideOf(5, "New"));
    fixture.stopping.stopAtPage = GetParam().stopAtPage;
    fixture.stopping.stopAtFirstPassEnd = GetParam().stopAtFirstPassEnd;
    EXPECT_EQ(fixture.convertStaged(guidePath), RunOutcome::Stopped);

    EXPECT_EQ(folderContents(pages), before);
    EXPECT_TRUE(leftovers(toPath(fixture.program.ProgramFolder)).empty());
}

// With stopAtPage 0 the progress values ask for nothing, so the last case stops through the end of
// the first pass alone.
INSTANTIATE_TEST_SUITE_P(Cases, StoppedConversion,
                         ::testing::Values(StopCase { "duringTheMainPass", 1, false },
                                           StopCase { "afterTheMainPass", 5, false },
                                           StopCase { "beforeTheResolutionPass", 0, true }),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StagedConversion, ReplacesThePagesAsAConversionInPlaceWouldAndKeepsOtherFiles)
{
    StagedFixture fixture;
    // Five nodes first and two afterwards, so that the pages 3 to 5 of the old set have to
    // disappear.
    const Text guidePath = fixture.writeGuide("demo.guide", guideOf(5, "Old"));
    ASSERT_EQ(fixture.convertStaged(guidePath), RunOutcome::Converted);
    const fs::path pages = toPath(fixture.program.ProgramFolder) / "demo_HTML";
    testing::writeBytes(pages / "demo.guide.txt", "exported earlier");
    testing::writeBytes(pages / "notes" / "mine.txt", "the user's");

    fixture.writeGuide("demo.guide", guideOf(2, "New"));
    ASSERT_EQ(fixture.convertStaged(guidePath), RunOutcome::Converted);
    EXPECT_EQ(fixture.guide.pageSetFolder, fromPath(pages));
    // One report from each of the two staged runs.
    ASSERT_EQ(fixture.stopping.firstPass.size(), 2U);

    // A fresh fixture that has only seen the two-node guide, so its folder holds no trace of older
    // pages. Together with the two files of the user it is what the staged folder must look like.
    ConversionFixture inPlace;
    ASSERT_EQ(inPlace.convert(inPlace.writeGuide("demo.guide", guideOf(2, "New"))), RunOutcome::Converted);
    auto expected = folderContents(inPlace.pageSetFolder());
    expected["demo.guide.txt"] = "exported earlier";
    expected["notes/mine.txt"] = "the user's";
    // The notes name different guide files; the one put in place says its run is complete.
    auto staged = folderContents(pages);
    // The count returned by erase also proves that the note was there, in the staged folder and in
    // the one converted in place.
    EXPECT_EQ(staged.erase(".tessarine-pageset"), 1U);
    EXPECT_EQ(expected.erase(".tessarine-pageset"), 1U);
    EXPECT_EQ(staged, expected);
    const auto stamp = readPageSetStamp(fromPath(pages));
    ASSERT_TRUE(stamp.has_value());
    EXPECT_TRUE(stamp->complete);
    EXPECT_EQ(stamp->PageCount, 2);
    EXPECT_TRUE(leftovers(toPath(fixture.program.ProgramFolder)).empty());
}

TEST(StagedConversion, ClearsThePagesBesideTheProgramOnlyOnceTheRunHasEnded)
{
    StagedFixture fixture;
    const fs::path programPages = toPath(fixture.program.ProgramFolder) / "demo_HTML";
    // A name like that of a page, which the run clears, next to one that it must leave alone.
    testing::writeBytes(programPages / "0009.html", "old");
    testing::writeBytes(programPages / "keep.txt", "old");
    // Sends the new pages to the work folder, so the old pages beside the program are cleared but
    // not replaced.
    fixture.program.StoreHtmlInTemp = 1;
    const Text guidePath = fixture.writeGuide("demo.guide", guideOf(2, "New"));

    fixture.stopping.stopAtPage = 1;
    EXPECT_EQ(fixture.convertStaged(guidePath), RunOutcome::Stopped);
    EXPECT_TRUE(fs::exists(programPages / "0009.html"));
    // The stopped run has not created the target folder either.
    EXPECT_FALSE(fs::exists(toPath(fixture.program.WorkFolder) / "demo_HTML"));

    fixture.stopping.stopAtPage = 0;
    // Left set from the first run; without this line the second would stop too.
    fixture.stopping.stop = false;
    EXPECT_EQ(fixture.convertStaged(guidePath), RunOutcome::Converted);
    EXPECT_FALSE(fs::exists(programPages / "0009.html"));
    EXPECT_TRUE(fs::exists(programPages / "keep.txt"));
    EXPECT_TRUE(fs::exists(toPath(fixture.program.WorkFolder) / "demo_HTML" / "0002.html"));
    EXPECT_TRUE(leftovers(toPath(fixture.program.WorkFolder)).empty());
}

TEST(StagedConversion, PageSetFolderThatIsALinkIsWrittenThroughTheLink)
{
    StagedFixture fixture;
    const fs::path elsewhere = fixture.root.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, toPath(fixture.program.ProgramFolder) / "demo_HTML");
    EXPECT_EQ(fixture.convertStaged(fixture.writeGuide("demo.guide", guideOf(2, "New"))),
              RunOutcome::Converted);
    // The link itself must survive. Putting a finished folder in its place would turn it into a
    // plain folder and leave the linked one without pages.
    EXPECT_TRUE(fs::is_symlink(toPath(fixture.program.ProgramFolder) / "demo_HTML"));
    EXPECT_TRUE(fs::exists(elsewhere / "0002.html"));
}

TEST(PageSetStaging, FolderLeftUncommittedIsRemoved)
{
    testing::TemporaryFolder root;
    // Declared outside the block, because the path is needed after the staging object is gone.
    Text staged;
    {
        // Goes out of scope without a commit, and that alone has to remove the folder together
        // with the page in it.
        PageSetStaging staging;
        ASSERT_TRUE(staging.begin(root.text() + u"x_HTML"));
        staged = staging.folder();
        testing::writeBytes(toPath(staged) / "0001.html", "page");
    }
    EXPECT_FALSE(fs::exists(toPath(staged)));
    EXPECT_FALSE(fs::exists(root.path() / "x_HTML"));

    PageSetStaging missingParent;
    // The parent folder does not exist, so there is nowhere to create the staging folder and begin
    // reports failure.
    EXPECT_FALSE(missingParent.begin(root.text() + u"no/such/x_HTML"));
}

} // namespace
} // namespace tessarine::convert
