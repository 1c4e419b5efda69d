// The data layer: every format of the table unpacks what the test packer made, and damaged,
// truncated, oversized or encrypted data gives an error value, never a crash.
#include "testpacker.h"
#include "unpack/packeddata.h"
#include "unpack/powerpacker.h"
#include "unpack/xpk.h"
#include "unpacktestsupport.h"

#include <gtest/gtest.h>

namespace tessarine::unpack {
namespace {

using convert::Text;
using testing::bytesOf;
using testing::packPowerPacker;
using testing::packXpk;
using testing::textOf;
using testing::XpkMethod;

// Text with long repeats, short repeats, every byte value and a stretch without repeats, so the
// packers use each of their codes; long enough for several XPK chunks.
std::string mixedContent()
{
    std::string text = testing::sampleGuide();
    for (int i = 0; i < 256; ++i)
        text.push_back(static_cast<char>(i));
    std::uint32_t state = 12345;
    for (int i = 0; i < 24000; ++i) {
        state = state * 1103515245U + 12345U;
        // The generator's low bits repeat after few steps, so the bits from 16 up are used; modulo
        // 7 leaves the letters a to g, few enough for short matches to turn up often.
        text.push_back(static_cast<char>('a' + (state >> 16) % 7));
        // The runs take the lengths 200, 400 and 300 in turn (i = 500 gives 200 + 200), above the
        // 127 bytes that one run code of the test packer holds. Letters, runs and byte values make
        // 38656 bytes besides the guide, so at least three chunks of 16384.
        if (i % 500 == 0)
            text += std::string(200 + i % 300, 'x');
    }
    return text;
}

struct PackCase {
    const char* name;
    std::string (*pack)(std::string_view raw);
    const char* formatName;
};

const PackCase PackCases[] = {
    { "PowerPacker", [](std::string_view raw) { return packPowerPacker(raw); }, "PowerPacker" },
    { "XpkNone", [](std::string_view raw) { return packXpk(raw, XpkMethod::Stored); }, "XPK" },
    { "XpkRlen", [](std::string_view raw) { return packXpk(raw, XpkMethod::Rlen); }, "XPK" },
    { "XpkPwpk", [](std::string_view raw) { return packXpk(raw, XpkMethod::Pwpk); }, "XPK" },
};

class PackedData : public ::testing::TestWithParam<PackCase> { };

TEST_P(PackedData, UnpacksWhatThePackerMade)
{
    // The single byte is the smallest content: PowerPacker writes it as one literal run with no
    // match, and in XPK the RLEN coding would take two bytes for it, so packXpk stores it.
    for (const std::string& raw : { std::string("@"), testing::sampleGuide(), mixedContent() }) {
        const std::string packed = GetParam().pack(raw);
        const PackedFormat* format = findPackedFormat(bytesOf(packed));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, GetParam().formatName);
        auto result = unpackData(bytesOf(packed));
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(textOf(result.value()), raw);
    }
}

TEST_P(PackedData, EveryTruncationAndDamagedByteEndsCleanly)
{
    const std::string raw = testing::sampleGuide();
    const std::string packed = GetParam().pack(raw);
    // Stops one byte short of the whole, so the empty file and every real cut are tried but never
    // the intact data.
    for (std::size_t length = 0; length < packed.size(); ++length) {
        auto result = unpackData(bytesOf(packed.substr(0, length)));
        // A cut PowerPacker file loses its size word; what is read instead may still decode.
        if (GetParam().formatName == std::string_view("XPK")) {
            EXPECT_FALSE(result) << "length " << length;
        }
    }
    for (std::size_t position = 0; position < packed.size(); ++position) {
        std::string damaged = packed;
        // XOR with a nonzero value changes the byte whatever it was: 'P' (0x50) becomes 0x0A.
        damaged[position] = static_cast<char>(damaged[position] ^ 0x5A);
        auto result = unpackData(bytesOf(damaged));
        if (result) {
            // A damaged byte may still decode, for instance one inside a PowerPacker literal, so
            // success is allowed. Only the size is bounded: the PowerPacker size field has 24 bits
            // and so stays below 1 << 24.
            EXPECT_LE(result.value().size(), std::size_t { 1 } << 24) << "position " << position;
        }
    }
}

TEST(TestPacker, PacksTheSampleGuideWithTheRealCompressors)
{
    // Chunk type 1 is packed by the named packer, 0 is stored: the fixtures must not fall back to
    // storing, or the sub-packers would go untested.
    const std::string guide = testing::sampleGuide();
    constexpr std::size_t FirstChunkType = XpkHeaderSize;
    EXPECT_EQ(packXpk(guide, XpkMethod::Rlen)[FirstChunkType], 1);
    EXPECT_EQ(packXpk(guide, XpkMethod::Pwpk)[FirstChunkType], 1);
    EXPECT_LT(packPowerPacker(guide).size(), guide.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, PackedData, ::testing::ValuesIn(PackCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string withByte(std::string text, std::size_t position, unsigned char value)
{
    text[position] = static_cast<char>(value);
    return text;
}

// setXpkHeaderWord also works out the header check again, so the changed word is what the reader
// has to refuse, not a check that no longer fits.
std::string withHeaderWord(std::string xpk, std::size_t offset, std::uint32_t value)
{
    testing::setXpkHeaderWord(xpk, offset, value);
    return xpk;
}

struct BadInputCase {
    const char* name;
    std::string bytes;
    ErrorCode expected;
};

std::vector<BadInputCase> badInputCases()
{
    const std::string guide = testing::sampleGuide();
    const std::string pp = packPowerPacker(guide);
    const std::string xpk = packXpk(guide, XpkMethod::Rlen);
    std::string ppHugeSize = pp;
    // The last four bytes hold the unpacked size in three and the count of unused bits in one.
    // Only the size is replaced, with 16777215; the bit count stays right.
    ppHugeSize.replace(pp.size() - 4, 3, "\xFF\xFF\xFF");
    std::string xpkFlagsPassword = xpk;
    // Byte 32 holds the flags. The header check in byte 33 is left as it was and no longer fits,
    // yet the case expects Encrypted and not Damaged.
    xpkFlagsPassword[32] = 0x02;
    // Offsets follow the test packer's layout: 35 is one byte less than the 36-byte header, and
    // byte 50 lies in the first chunk's data, which starts at 36 + 8 = 44. Cutting 20 bytes takes
    // the 8-byte end chunk and 12 bytes before it. The explicit length 10 is needed because the
    // literal holds zero bytes.
    return {
        { "PowerPackerSignatureOnly", "PP20", ErrorCode::Truncated },
        { "PowerPackerClaimsSixteenMegabytes", ppHugeSize, ErrorCode::Damaged },
        { "EncryptedPowerPacker", "PX20" + pp.substr(4), ErrorCode::Encrypted },
        { "XpkShorterThanTwelveBytes", std::string("XPKF\0\0\0\x04NU", 10), ErrorCode::Truncated },
        { "XpkShorterThanItsHeader", xpk.substr(0, 35), ErrorCode::Truncated },
        { "XpkClaimsFourGigabytes", withHeaderWord(xpk, 12, 0xFFFFFFFF), ErrorCode::TooLarge },
        { "XpkClaimsMoreThanTheFileHolds", xpk.substr(0, xpk.size() - 20), ErrorCode::Damaged },
        { "XpkChunkChecksumWrong", withByte(xpk, 50, static_cast<unsigned char>(xpk[50] ^ 1)),
          ErrorCode::Damaged },
        { "XpkWithPassword", xpkFlagsPassword, ErrorCode::Encrypted },
        { "XpkUnknownPacker", testing::xpkContainerWithUnknownPacker("TEST", guide), ErrorCode::Unsupported },
        { "PlainText", guide, ErrorCode::Unsupported },
        { "Empty", "", ErrorCode::Unsupported },
    };
}

class BadInput : public ::testing::TestWithParam<BadInputCase> { };

TEST_P(BadInput, GivesItsError)
{
    auto result = unpackData(bytesOf(GetParam().bytes));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, GetParam().expected) << result.error().message;
    EXPECT_FALSE(result.error().message.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(badInputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWholeFile, RefusesAFileAboveTheCapBeforeReadingIt)
{
    testing::TemporaryFolder folder;
    testing::writeBytes(folder.path() / "big.pp", std::string(100, 'x'));
    auto refused = readWholeFile(folder.path() / "big.pp", 50);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::TooLarge);
    EXPECT_EQ(refused.error().path, folder.path() / "big.pp");

    // A file of exactly the cap's size is accepted: the limit is inclusive.
    auto read = readWholeFile(folder.path() / "big.pp", 100);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().size(), 100U);

    auto missing = readWholeFile(folder.path() / "missing.pp");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::CannotRead);
    EXPECT_EQ(readWholeFile(folder.path()).error().code, ErrorCode::CannotRead);
}

} // namespace
} // namespace tessarine::unpack
