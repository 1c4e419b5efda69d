// XPK guides that libancient unpacks: no emulator, no ROM, the unpacked name of the emulator path.
#include "packedguideunpacker.h"
#include "testpacker.h"
#include "unpacktestsupport.h"

#include <gtest/gtest.h>

namespace tessarine::unpack {
namespace {

using convert::Text;
namespace fs = std::filesystem;
using testing::XpkMethod;

class XpkGuideTest : public ::testing::Test {
protected:
    XpkGuideTest() { fixture.unpacker = &unpacker; }

    fs::path guides() const { return fixture.root.path() / "guides"; }
    fs::path work() const { return convert::toPath(fixture.program.WorkFolder); }

    testing::ConversionFixture fixture;
    testing::RecordingUnpackLog log;
    PackedGuideUnpacker unpacker {log};
};

struct MethodCase {
    XpkMethod method;
    const char* packerId;
};

class XpkNative : public XpkGuideTest, public ::testing::WithParamInterface<MethodCase> { };

TEST_P(XpkNative, UnpacksWithoutTheEmulatorAndConverts)
{
    const std::string packed = testing::packXpk(testing::sampleGuide(), GetParam().method);
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", packed);

    ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);

    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), guides() / "tool_unpacked.guide");
    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked.guide"), testing::sampleGuide());
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed);
    EXPECT_EQ(fixture.guide.PageCount, 2);
    EXPECT_EQ(convert::toUtf8(fixture.ui.progressLabel),
              std::string("Loading / Verifying XPK compressed [") + GetParam().packerId + "]");
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_FALSE(fixture.program.UnpackedGuideReady);
    EXPECT_TRUE(log.titles.empty());
    EXPECT_FALSE(fs::exists(work() / "temp.guide.xpk"));
    EXPECT_FALSE(fs::exists(work() / "config.uae"));
}

INSTANTIATE_TEST_SUITE_P(Methods, XpkNative,
                         ::testing::Values(MethodCase {XpkMethod::Stored, "NONE"},
                                           MethodCase {XpkMethod::Rlen, "RLEN"},
                                           MethodCase {XpkMethod::Pwpk, "PWPK"}),
                         [](const auto& info) { return std::string(info.param.packerId); });

const char* const KickstartMissing = "You did not specifiy a WinUAE .rom Kickstart file!\nDo it on the menu!";
const char* const StillPacked = "ID [XPK] The file is still compressed with XPK and no unpacker found. "
                                "Please check/decompress first!";
const char* const NotAGuide = "The file appear not to be an Amigaguide file!";

struct BadInputCase {
    const char* name;
    std::string packed;
    // The messages in order; with no emulator configured, a file libancient refuses goes to the
    // emulator hand-off, which names the missing Kickstart setting first.
    std::vector<const char*> messages;
    bool unpackedCopyExpected;
};

std::vector<BadInputCase> badInputCases()
{
    const std::string xpk = testing::packXpk(testing::sampleGuide(), XpkMethod::Rlen);
    std::string damaged = xpk;
    damaged[50] = static_cast<char>(damaged[50] ^ 0x20);
    std::string hugeSize = xpk;
    testing::setXpkHeaderWord(hugeSize, 12, 0xFFFFFFFF);
    return {
        // Too short for an XPK header: no unpacker anywhere could use it, so no emulator is tried.
        {"ShorterThanTwelveBytes", std::string("XPKF\0\0\0\x02NU", 10), {StillPacked}, false},
        {"TruncatedHeader", xpk.substr(0, 30), {StillPacked}, false},
        {"DamagedChunk", damaged, {KickstartMissing, StillPacked}, false},
        {"ClaimsFourGigabytes", hugeSize, {KickstartMissing, StillPacked}, false},
        {"Truncated", xpk.substr(0, xpk.size() - 12), {KickstartMissing, StillPacked}, false},
        {"ContentIsNotAGuide", testing::packXpk("Plain text.\n", XpkMethod::Rlen), {NotAGuide}, true},
    };
}

class XpkBadInput : public XpkGuideTest, public ::testing::WithParamInterface<BadInputCase> { };

TEST_P(XpkBadInput, GivesItsMessagesAndLeavesThePackedFileAlone)
{
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", GetParam().packed);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    std::vector<std::string> texts;
    for (const auto& message : fixture.ui.messages)
        texts.push_back(convert::toUtf8(message.text));
    EXPECT_EQ(texts, std::vector<std::string>(GetParam().messages.begin(), GetParam().messages.end()));
    EXPECT_EQ(fs::exists(guides() / "tool_unpacked.guide"), GetParam().unpackedCopyExpected);
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), GetParam().packed);
    EXPECT_TRUE(log.titles.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, XpkBadInput, ::testing::ValuesIn(badInputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessarine::unpack
