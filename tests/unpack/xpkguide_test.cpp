// XPK guides that libancient unpacks: no emulator, no ROM, the unpacked name of the emulator path.
#include "testpacker.h"
#include "unpack/packedguideunpacker.h"
#include "unpacktestsupport.h"

#include <gtest/gtest.h>

namespace tessarine::unpack {
namespace {

using convert::Text;
namespace fs = std::filesystem;
using testing::XpkMethod;

// Runs packed guides from the fixture packer through the whole conversion and checks the outcome,
// the files left behind and the messages shown. The fixture holds the program state and the
// folders, and its constructor hooks a real unpacker into the conversion, with a recording log in
// place of the log window. One parameterised suite covers each packing method succeeding; the
// other covers damaged, cut or unsuitable input being rejected. Both also check that the packed
// file keeps its bytes.
class XpkGuideTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the pointer refers to a finished unpacker.
    XpkGuideTest() { fixture.unpacker = &unpacker; }

    fs::path guides() const { return fixture.root.path() / "guides"; }
    fs::path work() const { return convert::toPath(fixture.program.WorkFolder); }

    testing::ConversionFixture fixture;
    // Must stay declared above the unpacker, which takes it in its initialiser; members are built
    // in declaration order.
    testing::RecordingUnpackLog log;
    PackedGuideUnpacker unpacker { log };
};

struct MethodCase {
    XpkMethod method;
    // Serves twice: as the id expected in the progress label and as the test name suffix.
    const char* packerId;
};

class XpkNative : public XpkGuideTest, public ::testing::WithParamInterface<MethodCase> { };

TEST_P(XpkNative, UnpacksWithoutTheEmulatorAndConverts)
{
    const std::string packed = testing::packXpk(testing::sampleGuide(), GetParam().method);
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", packed);

    // An ASSERT, because the checks below mean nothing if the conversion did not succeed.
    ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);

    // "Tool.guide.xpk" loses ".xpk", is lower-cased to "tool.guide" and then becomes
    // "tool_unpacked.guide".
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), guides() / "tool_unpacked.guide");
    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked.guide"), testing::sampleGuide());
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed);
    // The sample guide has two nodes, "main" and "second", hence two pages.
    EXPECT_EQ(fixture.guide.PageCount, 2);
    EXPECT_EQ(convert::toUtf8(fixture.ui.progressLabel),
              std::string("Loading / Verifying XPK compressed [") + GetParam().packerId + "]");
    EXPECT_TRUE(fixture.ui.messages.empty());
    // The recorder adds a title at each open() and keeps it after close(), so an empty list proves
    // the log was never opened, not merely that it is closed now.
    EXPECT_TRUE(log.titles.empty());
    EXPECT_FALSE(fs::exists(work() / "temp.guide.xpk"));
    EXPECT_FALSE(fs::exists(work() / "config.uae"));
}

INSTANTIATE_TEST_SUITE_P(Methods, XpkNative,
                         ::testing::Values(MethodCase { XpkMethod::Stored, "NONE" },
                                           MethodCase { XpkMethod::Rlen, "RLEN" },
                                           MethodCase { XpkMethod::Pwpk, "PWPK" }),
                         [](const auto& info) { return std::string(info.param.packerId); });

// Compared whole with the message shown, so spelling and line break must match the program's text
// exactly.
const char* const KickstartMissing = "You did not specifiy a WinUAE .rom Kickstart file!\nDo it on the menu!";
const char* const NotAGuide = "The file appear not to be an Amigaguide file!";
const std::string Damaged = "ID [XPK] The packed data is damaged and cannot be unpacked:\n{path}\n";

// What libancient found reaches the box with its cause; the run ends on the packed file.
struct BadInputCase {
    const char* name;
    std::string packed;
    // The messages in order, {path} standing for the packed file's path; with no emulator
    // configured, a file libancient refuses goes to the emulator hand-off, which names the missing
    // Kickstart setting first.
    std::vector<std::string> messages;
    // True where unpacking itself succeeds and only the content is refused: the unpacked copy then
    // stays beside the packed file.
    bool unpackedCopyExpected;
};

std::vector<BadInputCase> badInputCases()
{
    const std::string xpk = testing::packXpk(testing::sampleGuide(), XpkMethod::Rlen);
    std::string damaged = xpk;
    // Byte 50 lies past the 36-byte file header and the 8-byte header of the first chunk, so it is
    // chunk data. XOR with 0x20 always changes it, while both headers stay valid.
    damaged[50] = static_cast<char>(damaged[50] ^ 0x20);
    std::string hugeSize = xpk;
    // The check byte is renewed too, so the size is what gets refused, not a header checksum.
    testing::setXpkHeaderWord(hugeSize, 12, 0xFFFFFFFF);
    // The header still states the full length, so the file is 12 bytes shorter than it claims.
    const std::string cut = xpk.substr(0, xpk.size() - 12);
    return {
        // Too short for an XPK header: no unpacker anywhere could use it, so no emulator is tried.
        { "ShorterThanTwelveBytes",
          std::string("XPKF\0\0\0\x02NU", 10),
          { Damaged + "(XPK: the file is shorter than the XPK header)" },
          false },
        { "TruncatedHeader",
          xpk.substr(0, 30),
          { Damaged + "(XPK: the file is shorter than the XPK header)" },
          false },
        { "DamagedChunk",
          damaged,
          { KickstartMissing, Damaged + "(XPK: a checksum does not match)" },
          false },
        { "ClaimsFourGigabytes",
          hugeSize,
          { KickstartMissing,
            "ID [XPK] The file is too large to be unpacked:\n{path}\n(XPK: the unpacked size in the header "
            "is too large)" },
          false },
        { "Truncated",
          cut,
          { KickstartMissing,
            Damaged + "(XPK: the header claims " + std::to_string(xpk.size()) + " bytes, the file has "
                + std::to_string(cut.size()) + ")" },
          false },
        { "ContentIsNotAGuide", testing::packXpk("Plain text.\n", XpkMethod::Rlen), { NotAGuide }, true },
    };
}

class XpkBadInput : public XpkGuideTest, public ::testing::WithParamInterface<BadInputCase> { };

TEST_P(XpkBadInput, GivesItsMessagesWithTheCauseAndLeavesThePackedFileAlone)
{
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", GetParam().packed);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    std::vector<std::string> texts;
    for (const auto& message : fixture.ui.messages)
        texts.push_back(convert::toUtf8(message.text));
    // A copy, since the parameter is const and the path is known only once the guide has been
    // written.
    std::vector<std::string> expected = GetParam().messages;
    for (std::string& text : expected) {
        // Replaces the first placeholder only, so a message may hold one; texts without it, such
        // as the Kickstart message, stay as they are.
        if (const std::size_t at = text.find("{path}"); at != std::string::npos)
            text.replace(at, 6, convert::toUtf8(packedPath));
    }
    // Comparing the whole lists also catches an extra, missing or reordered message.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(fs::exists(guides() / "tool_unpacked.guide"), GetParam().unpackedCopyExpected);
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), GetParam().packed);
    EXPECT_TRUE(log.titles.empty());
}

// GoogleTest accepts only letters, digits and underscores here, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, XpkBadInput, ::testing::ValuesIn(badInputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessarine::unpack
