// PowerPacker guides through the whole run: intake, built-in tool, naming, work files, the intake's
// second look, and conversion.
#include "testpacker.h"
#include "unpack/packedguideunpacker.h"
#include "unpack/powerpackerguide.h"
#include "unpack/unpackedcopy.h"
#include "unpacktestsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::unpack {
namespace {

using convert::Text;
namespace fs = std::filesystem;
using testing::RecordingUserInterface;

// Joins the conversion fixture and the unpacker for a run on real files. The members are built in
// the order they stand: unpacker takes log by reference, so log must stay above it. The
// constructor's body runs after all three exist, which is when the fixture can be given the
// unpacker's address.
class PowerPackerGuideTest : public ::testing::Test {
protected:
    PowerPackerGuideTest() { fixture.unpacker = &unpacker; }

    fs::path guides() const { return fixture.root.path() / "guides"; }
    fs::path work() const { return convert::toPath(fixture.program.WorkFolder); }

    testing::ConversionFixture fixture;
    testing::RecordingUnpackLog log;
    PackedGuideUnpacker unpacker { log };
};

struct NamingCase {
    const char* name;
    const char* packedFile; // below the guides folder
    const char* unpackedFile;
    // True when the run leaves both the work copy and the tool output in WorkFolder; in the table
    // this goes with names that do not end in .pp.
    bool workFilesKept;
};

class PowerPackerNaming : public PowerPackerGuideTest, public ::testing::WithParamInterface<NamingCase> { };

TEST_P(PowerPackerNaming, UnpacksNextToThePackedFileAndConverts)
{
    const NamingCase& c = GetParam();
    const std::string packed = testing::packPowerPacker(testing::sampleGuide());
    const Text packedPath = fixture.writeGuide(c.packedFile, packed);

    ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);

    const fs::path unpackedPath = guides() / c.unpackedFile;
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), unpackedPath);
    EXPECT_EQ(testing::readBytes(unpackedPath), testing::sampleGuide());
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed) << "the packed file is only read";
    EXPECT_EQ(fixture.guide.PageCount, 2);
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_EQ(convert::toUtf8(fixture.ui.progressLabel), "Loading Powerpacker compressed [PP20]");

    const std::string fileName = fs::path(c.packedFile).filename().string();
    // The two work files are named differently: the copy keeps the file's case, the tool output
    // takes the lower-cased name. Notes.Guide gives Notes.Guide and notes.guide.unpacked.
    const std::string lowerName = convert::toUtf8(convert::toLower(convert::fromUtf8(fileName)));
    EXPECT_EQ(fs::exists(work() / fileName), c.workFilesKept) << "work copy";
    EXPECT_EQ(fs::exists(work() / (lowerName + ".unpacked")), c.workFilesKept) << "tool output";
    EXPECT_FALSE(log.isOpen);
    EXPECT_TRUE(log.titles.empty()) << "no emulator for PowerPacker";
}

// A name ending in .guide.pp loses that ending, whatever its case, before _unpacked.guide is
// added, and one ending in .pp alone loses only that. The rest keeps its case when .pp was there
// (Tool.GUIDE.PP gives Tool_unpacked.guide), while Notes.Guide comes out in lower case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PowerPackerNaming,
    ::testing::Values(
        NamingCase { "DotGuideDotPp", "tool.guide.pp", "tool_unpacked.guide", false },
        NamingCase { "UpperCaseDotPp", "Tool.GUIDE.PP", "Tool_unpacked.guide", false },
        NamingCase { "PackedUnderAGuideName", "notes.guide", "notes_unpacked.guide", true },
        // Only the file part is lower-cased: the folder "My Guides" must still be found.
        NamingCase { "FolderKeepsItsCase", "My Guides/Notes.Guide", "My Guides/notes_unpacked.guide", true },
        NamingCase { "ReadmeDotPpInAFolder", "manuals/readme.pp", "manuals/readme_unpacked.guide", false },
        NamingCase { "ShortPpName", "manuals/x.pp", "manuals/x_unpacked.guide", false },
        // The rule would give back the packed file's own path.
        NamingCase { "NameTheRuleCannotChange", "readme", "readme_unpacked.guide", true }),
    [](const auto& info) { return std::string(info.param.name); });

// The fixed part of the box text; the cases whose data cannot be unpacked add their cause in
// brackets after it.
const char16_t* const Damaged = u"ID [PP20] The packed data is damaged and cannot be unpacked:\n{path}\n";

// What the unpacking could not do reaches the box with its cause; the run ends on the packed file.
struct BadInputCase {
    const char* name;
    std::string packed;
    const char16_t* title;
    // {path} stands for the packed file's path.
    std::u16string text;
    bool unpackedCopyExpected;
};

std::vector<BadInputCase> badInputCases()
{
    const std::string packed = testing::packPowerPacker(testing::sampleGuide());
    std::string hugeSize = packed;
    hugeSize.replace(packed.size() - 4, 3, "\xFF\xFF\xFF");
    const char16_t* const compressed = u"Compressed file detected";
    // The first three cases fail before a copy is written. In the last one the data unpacks well
    // and the intake then refuses the plain text, so the title and the message differ and the copy
    // exists.
    return {
        { "Truncated", packed.substr(0, packed.size() / 2), compressed,
          Text(Damaged) + u"(PowerPacker: the data is damaged)", false },
        { "SignatureOnly", "PP20", compressed,
          Text(Damaged) + u"(PowerPacker: the file is shorter than its header)", false },
        { "ClaimsSixteenMegabytes", hugeSize, compressed,
          Text(Damaged) + u"(PowerPacker: the data is damaged)", false },
        { "ContentIsNotAGuide", testing::packPowerPacker("Just some text.\nNo guide at all.\n"), u"Warning!",
          u"The file appear not to be an Amigaguide file!", true },
    };
}

class PowerPackerBadInput : public PowerPackerGuideTest,
                            public ::testing::WithParamInterface<BadInputCase> { };

TEST_P(PowerPackerBadInput, IsRefusedWithItsCauseAndLeavesThePackedFileAlone)
{
    const Text packedPath = fixture.writeGuide("tool.guide.pp", GetParam().packed);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    // Exactly one box: a failed unpacking must not be reported a second time by the intake.
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, GetParam().title);
    Text text = GetParam().text;
    convert::replaceAll(text, u"{path}", packedPath);
    EXPECT_EQ(fixture.ui.messages[0].text, text);
    EXPECT_EQ(fs::exists(guides() / "tool_unpacked.guide"), GetParam().unpackedCopyExpected);
    // GuidePath names the file that was refused: the copy if one was written, else the packed
    // file.
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath),
              GetParam().unpackedCopyExpected ? guides() / "tool_unpacked.guide"
                                              : convert::toPath(packedPath));
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), GetParam().packed);
    // The name ends in .pp, so neither work file may stay, even after a refusal.
    EXPECT_FALSE(fs::exists(work() / "tool.guide.pp"));
    EXPECT_FALSE(fs::exists(work() / "tool.guide.pp.unpacked"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerPackerBadInput, ::testing::ValuesIn(badInputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerPackerGuideTest, LeftoversOfAnEarlierUnpackingDoNotPassForAFailedOne)
{
    // An earlier unpacking left its copy next to the guide and its tool output in WorkFolder.
    const std::string earlier = testing::sampleGuide("Earlier");
    // Both names are the ones this run would use itself for notes.guide, and both files hold a
    // valid guide, so taking either for the fresh result could let the run succeed.
    testing::writeBytes(guides() / "notes_unpacked.guide", earlier);
    testing::writeBytes(work() / "notes.guide.unpacked", earlier);
    // Twenty bytes keep the signature and the four efficiency bytes, so the file is still taken
    // for PowerPacker and fails only while unpacking.
    const std::string damaged = testing::packPowerPacker(testing::sampleGuide()).substr(0, 20);
    const Text packedPath = fixture.writeGuide("notes.guide", damaged);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_TRUE(fixture.ui.messages[0].text.starts_with(u"ID [PP20] The packed data is damaged"));
    EXPECT_EQ(fixture.program.GuidePath, packedPath);
    EXPECT_TRUE(fixture.ui.firstPass.empty());
    // The earlier copy is the user's to keep; the stale tool output is gone.
    EXPECT_EQ(testing::readBytes(guides() / "notes_unpacked.guide"), earlier);
    EXPECT_FALSE(fs::exists(work() / "notes.guide.unpacked"));
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), damaged);
}

TEST_F(PowerPackerGuideTest, PackedXpkContentGoesThroughBothUnpackings)
{
    // The outer layer is PowerPacker and the inner one XPK, so the first unpacking gives a file
    // that the intake must recognise as packed again.
    const std::string xpk = testing::packXpk(testing::sampleGuide(), testing::XpkMethod::Rlen);
    const Text packedPath = fixture.writeGuide("tool.guide.pp", testing::packPowerPacker(xpk));

    ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);

    // The first copy is kept with the XPK data in it. The second unpacking applies the naming rule
    // to that copy, which is why _unpacked stands twice in the final name.
    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked.guide"), xpk);
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), guides() / "tool_unpacked_unpacked.guide");
    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked_unpacked.guide"), testing::sampleGuide());
    EXPECT_EQ(convert::toUtf8(fixture.ui.progressLabel), "Loading / Verifying XPK compressed [RLEN]");
    EXPECT_TRUE(fixture.ui.messages.empty());
}

// Where the packed file's folder does not take the copy, it goes to the cache folder.
struct CopyPlaceCase {
    const char* name;
    // Spoils the place next to the packed file in `guides`; false skips the case.
    std::function<bool(testing::ConversionFixture&, const fs::path& guides)> spoil;
    // Says which of the two places is expected; it has no meaning when message is set, as the test
    // returns before reading it.
    bool inCache;
    // The box when no place takes the copy; {path} stands for the place next to the packed file.
    const char16_t* message;
};

class UnpackedCopyPlace : public PowerPackerGuideTest, public ::testing::WithParamInterface<CopyPlaceCase> {
protected:
    // The copy's path in the cache for a packed file in `guides`.
    Text cachedCopy(const fs::path& folder) const
    {
        // The folder goes in with a trailing slash, and the result is used as a prefix with the
        // file name added directly.
        return cacheFolderFor(fixture.program.CacheFolder, convert::fromPath(folder) + u"/")
            + u"tool_unpacked.guide";
    }
};

TEST_P(UnpackedCopyPlace, GoesNextToThePackedFileElseIntoTheCache)
{
    const std::string packed = testing::packPowerPacker(testing::sampleGuide());
    const Text packedPath = fixture.writeGuide("tool.guide.pp", packed);
    // Runs after the packed file is written, since a read-only folder would no longer take it.
    if (!GetParam().spoil(fixture, guides()))
        GTEST_SKIP() << "permission bits do not stop this user";

    const convert::RunOutcome outcome = fixture.convert(packedPath);
    // Gives the folder its rights back before the first check, so that an early return leaves a
    // folder that can be cleaned up.
    fs::permissions(guides(), fs::perms::owner_all);

    if (GetParam().message != nullptr) {
        EXPECT_EQ(outcome, convert::RunOutcome::Rejected);
        ASSERT_EQ(fixture.ui.messages.size(), 1U);
        EXPECT_EQ(fixture.ui.messages[0].title, u"Warning!");
        Text text = GetParam().message;
        convert::replaceAll(text, u"{path}", convert::fromPath(guides() / "tool_unpacked.guide"));
        convert::replaceAll(text, u"{cache}",
                            cacheFolderFor(fixture.program.CacheFolder, convert::fromPath(guides()) + u"/"));
        EXPECT_EQ(fixture.ui.messages[0].text, text);
        EXPECT_EQ(fixture.program.GuidePath, packedPath);
        return;
    }
    ASSERT_EQ(outcome, convert::RunOutcome::Converted);
    EXPECT_TRUE(fixture.ui.messages.empty());
    const Text expected
        = GetParam().inCache ? cachedCopy(guides()) : convert::fromPath(guides() / "tool_unpacked.guide");
    EXPECT_EQ(fixture.program.GuidePath, expected);
    EXPECT_EQ(testing::readBytes(convert::toPath(expected)), testing::sampleGuide());
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed);
    if (GetParam().inCache) {
        // Every level the program made in the cache is the user's alone.
        const fs::path copyFolder = convert::toPath(expected).parent_path();
        for (const fs::path& folder :
             { copyFolder, copyFolder.parent_path(), copyFolder.parent_path().parent_path() }) {
            struct stat status { };
            ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder;
            // The mask 0777 drops the file type bits and leaves the permissions, which must be
            // exactly rwx for the owner and nothing for group and others.
            EXPECT_EQ(status.st_mode & 0777, 0700U) << folder;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackedCopyPlace,
    ::testing::Values(
        CopyPlaceCase { "FolderTakesTheCopy",
                        [](testing::ConversionFixture&, const fs::path&) { return true; }, false, nullptr },
        CopyPlaceCase { "ReadOnlyFolder",
                        [](testing::ConversionFixture&, const fs::path& guides) {
                            // Root passes over permission bits, so the folder would take the copy
                            // after all and the case is skipped.
                            if (::geteuid() == 0)
                                return false;
                            // Read and execute without write: the packed file can still be opened,
                            // but no new file can be made beside it.
                            fs::permissions(guides, fs::perms::owner_read | fs::perms::owner_exec);
                            return true;
                        },
                        true, nullptr },
        // Stops the copy for every user, root included.
        CopyPlaceCase { "FolderInTheWayOfTheCopy",
                        [](testing::ConversionFixture&, const fs::path& guides) {
                            // A folder already holds the copy's name, and a file can neither be
                            // opened for writing there nor renamed onto it.
                            fs::create_directory(guides / "tool_unpacked.guide");
                            return true;
                        },
                        true, nullptr },
        CopyPlaceCase {
            "NoPlaceTakesTheCopy",
            [](testing::ConversionFixture& fixture, const fs::path& guides) {
                fs::create_directory(guides / "tool_unpacked.guide");
                // plain is a file, so no folder can be made below it and the cache fails as well.
                // With both places closed, the message must give the cause of each.
                testing::writeBytes(fixture.root.path() / "plain", "");
                fixture.program.CacheFolder = fixture.root.text() + u"plain/cache/";
                return true;
            },
            false,
            u"The unpacked copy cannot be written:\n{path}\n(Is a directory; the cache folder {cache} "
            u"cannot be made)" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerPackerGuideTest, ShortNamesInOneFolderKeepTheirOwnCopies)
{
    const std::vector<std::string> names = { "readme.pp", "test_C1.pp", "x.pp" };
    std::vector<Text> copies;
    for (const std::string& name : names) {
        ASSERT_EQ(
            fixture.convert(fixture.writeGuide(name, testing::packPowerPacker(testing::sampleGuide(name)))),
            convert::RunOutcome::Converted);
        // GuidePath is overwritten by the next run, so each copy's path is saved now.
        copies.push_back(fixture.program.GuidePath);
    }
    // Reads the copies only after the last run, so one that a later guide overwrote would show.
    // Each guide was made with its own file name, so the contents can be told apart.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(testing::readBytes(convert::toPath(copies[i])), testing::sampleGuide(names[i])) << names[i];
}

TEST_F(PowerPackerGuideTest, SameNamesFromTwoFoldersKeepTheirOwnCopiesInTheCache)
{
    Text copies[2];
    for (int i = 0; i < 2; ++i) {
        const std::string folder = i == 0 ? "cd one" : "cd two";
        const Text packedPath = fixture.writeGuide(folder + "/tool.guide.pp",
                                                   testing::packPowerPacker(testing::sampleGuide(folder)));
        // Blocks the place next to the packed file, so both copies go to the cache. Their file
        // name is the same, tool_unpacked.guide, and only the folder from cacheFolderFor keeps
        // them apart.
        fs::create_directory(guides() / folder / "tool_unpacked.guide");
        ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);
        copies[i] = fixture.program.GuidePath;
    }
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_EQ(testing::readBytes(convert::toPath(copies[0])), testing::sampleGuide("cd one"));
    EXPECT_EQ(testing::readBytes(convert::toPath(copies[1])), testing::sampleGuide("cd two"));
}

TEST_F(PowerPackerGuideTest, SecondGuideInTheSameRunUnpacksToo)
{
    // Both guides are written before the first run; the same fixture and unpacker then serve both,
    // so anything the first run leaves behind meets the second.
    const Text first
        = fixture.writeGuide("one.guide.pp", testing::packPowerPacker(testing::sampleGuide("One")));
    const Text second
        = fixture.writeGuide("two.guide.pp", testing::packPowerPacker(testing::sampleGuide("Two")));
    ASSERT_EQ(fixture.convert(first), convert::RunOutcome::Converted);
    ASSERT_EQ(fixture.convert(second), convert::RunOutcome::Converted);
    EXPECT_EQ(testing::readBytes(guides() / "two_unpacked.guide"), testing::sampleGuide("Two"));
}

TEST(UnpackTool, WritesNothingWhenItFails)
{
    testing::TemporaryFolder folder;
    // The signature is right but the text after it is no valid stream, so the format is recognised
    // and the unpacking fails.
    testing::writeBytes(folder.path() / "in.pp", "PP20 but nothing else");
    // An output from before must be gone after a failure, or a caller could take it for this run's
    // result.
    testing::writeBytes(folder.path() / "out", "stale");
    auto result = runUnpackTool(folder.path() / "in.pp", folder.path() / "out");
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(folder.path() / "out"));
    EXPECT_EQ(runUnpackTool(folder.path() / "missing.pp", folder.path() / "out").error().code,
              ErrorCode::CannotRead);
}

} // namespace
} // namespace tessarine::unpack
