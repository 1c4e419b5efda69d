// PowerPacker guides through the whole run: intake, built-in tool, naming, work files, the intake's
// second look, and conversion.
#include "packedguideunpacker.h"
#include "powerpackerguide.h"
#include "testpacker.h"
#include "unpacktestsupport.h"

#include <gtest/gtest.h>

namespace tessarine::unpack {
namespace {

using convert::Text;
namespace fs = std::filesystem;
using testing::RecordingUserInterface;

class PowerPackerGuideTest : public ::testing::Test {
protected:
    PowerPackerGuideTest() { fixture.unpacker = &unpacker; }

    fs::path guides() const { return fixture.root.path() / "guides"; }
    fs::path work() const { return convert::toPath(fixture.program.WorkFolder); }

    testing::ConversionFixture fixture;
    testing::RecordingUnpackLog log;
    PackedGuideUnpacker unpacker {log};
};

struct NamingCase {
    const char* name;
    const char* packedFile; // below the guides folder
    const char* unpackedFile;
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
    const std::string lowerName = convert::toUtf8(convert::toLower(convert::fromUtf8(fileName)));
    EXPECT_EQ(fs::exists(work() / fileName), c.workFilesKept) << "work copy";
    EXPECT_EQ(fs::exists(work() / (lowerName + ".unpacked")), c.workFilesKept) << "tool output";
    EXPECT_FALSE(log.isOpen);
    EXPECT_TRUE(log.titles.empty()) << "no emulator for PowerPacker";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerPackerNaming,
    ::testing::Values(
        NamingCase {"DotGuideDotPp", "tool.guide.pp", "tool_unpacked.guide", false},
        NamingCase {"UpperCaseDotPp", "Tool.GUIDE.PP", "Tool_unpacked.guide", false},
        NamingCase {"PackedUnderAGuideName", "notes.guide", "notes_unpacked.guide", true},
        // Only the file part is lower-cased: the folder "My Guides" must still be found.
        NamingCase {"FolderKeepsItsCase", "My Guides/Notes.Guide", "My Guides/notes_unpacked.guide", true},
        NamingCase {"ReadmeDotPpInAFolder", "manuals/readme.pp", "manuals/_unpacked.guide", false},
        NamingCase {"ShortPpNameStaysInItsFolder", "manuals/x.pp", "manuals/_unpacked.guide", false},
        // The rule would give back the packed file's own path.
        NamingCase {"NameTheRuleCannotChange", "readme", "readme_unpacked.guide", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadInputCase {
    const char* name;
    std::string packed;
    bool unpackedCopyExpected;
};

std::vector<BadInputCase> badInputCases()
{
    const std::string packed = testing::packPowerPacker(testing::sampleGuide());
    std::string hugeSize = packed;
    hugeSize.replace(packed.size() - 4, 3, "\xFF\xFF\xFF");
    return {
        {"Truncated", packed.substr(0, packed.size() / 2), false},
        {"SignatureOnly", "PP20", false},
        {"ClaimsSixteenMegabytes", hugeSize, false},
        {"ContentIsNotAGuide", testing::packPowerPacker("Just some text.\nNo guide at all.\n"), true},
    };
}

class PowerPackerBadInput : public PowerPackerGuideTest,
                            public ::testing::WithParamInterface<BadInputCase> { };

TEST_P(PowerPackerBadInput, IsRefusedByTheIntakeAndLeavesThePackedFileAlone)
{
    const Text packedPath = fixture.writeGuide("tool.guide.pp", GetParam().packed);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Warning!");
    EXPECT_EQ(fixture.ui.messages[0].text, u"The file appear not to be an Amigaguide file!");
    // GuidePath moves to the unpacked name even when nothing was made there.
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), guides() / "tool_unpacked.guide");
    EXPECT_EQ(fs::exists(guides() / "tool_unpacked.guide"), GetParam().unpackedCopyExpected);
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), GetParam().packed);
    EXPECT_FALSE(fs::exists(work() / "tool.guide.pp"));
    EXPECT_FALSE(fs::exists(work() / "tool.guide.pp.unpacked"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerPackerBadInput, ::testing::ValuesIn(badInputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerPackerGuideTest, LeftoversOfAnEarlierUnpackingDoNotPassForAFailedOne)
{
    // An earlier unpacking left its copy next to the guide and its tool output in WorkFolder.
    const std::string earlier = testing::sampleGuide("Earlier");
    testing::writeBytes(guides() / "notes_unpacked.guide", earlier);
    testing::writeBytes(work() / "notes.guide.unpacked", earlier);
    const std::string damaged = testing::packPowerPacker(testing::sampleGuide()).substr(0, 20);
    const Text packedPath = fixture.writeGuide("notes.guide", damaged);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].text, u"The file appear not to be an Amigaguide file!");
    EXPECT_FALSE(fs::exists(guides() / "notes_unpacked.guide"));
    EXPECT_FALSE(fs::exists(work() / "notes.guide.unpacked"));
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), damaged);
}

TEST_F(PowerPackerGuideTest, PackedXpkContentGoesThroughBothUnpackings)
{
    const std::string xpk = testing::packXpk(testing::sampleGuide(), testing::XpkMethod::Rlen);
    const Text packedPath = fixture.writeGuide("tool.guide.pp", testing::packPowerPacker(xpk));

    ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);

    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked.guide"), xpk);
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), guides() / "tool_unpacked_unpacked.guide");
    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked_unpacked.guide"), testing::sampleGuide());
    EXPECT_EQ(convert::toUtf8(fixture.ui.progressLabel), "Loading / Verifying XPK compressed [RLEN]");
    EXPECT_TRUE(fixture.ui.messages.empty());
}

TEST_F(PowerPackerGuideTest, SecondGuideInTheSameRunUnpacksToo)
{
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
    testing::writeBytes(folder.path() / "in.pp", "PP20 but nothing else");
    testing::writeBytes(folder.path() / "out", "stale");
    auto result = runUnpackTool(folder.path() / "in.pp", folder.path() / "out");
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(folder.path() / "out"));
    EXPECT_EQ(runUnpackTool(folder.path() / "missing.pp", folder.path() / "out").error().code,
              ErrorCode::CannotRead);
}

} // namespace
} // namespace tessarine::unpack
