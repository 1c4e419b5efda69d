#include "unpack/xpk.h"

#include "unpack/ancientdecoder.h"

#include <string>

namespace tessarine::unpack {

namespace {

constexpr std::size_t PackedLengthOffset = 4;
constexpr std::size_t UnpackedLengthOffset = 12;
constexpr std::size_t FlagsOffset = 32;
constexpr std::uint8_t PasswordFlag = 0x02;

std::uint32_t bigEndian32(ByteView data, std::size_t offset)
{
    return static_cast<std::uint32_t>(data[offset]) << 24 | static_cast<std::uint32_t>(data[offset + 1]) << 16
        | static_cast<std::uint32_t>(data[offset + 2]) << 8 | static_cast<std::uint32_t>(data[offset + 3]);
}

} // namespace

bool isXpkData(ByteView data)
{
    return startsWithSignature(data, "XPKF");
}

Result<Bytes> unpackXpkData(ByteView data)
{
    if (data.size() < XpkHeaderSize)
        return Error { ErrorCode::Truncated, "XPK: the file is shorter than the XPK header", {} };
    if ((data[FlagsOffset] & PasswordFlag) != 0)
        return Error { ErrorCode::Encrypted, "XPK: the file is encrypted", {} };
    if (bigEndian32(data, UnpackedLengthOffset) > MaxUnpackedSize)
        return Error { ErrorCode::TooLarge, "XPK: the unpacked size in the header is too large", {} };
    const std::uint64_t claimed = std::uint64_t { bigEndian32(data, PackedLengthOffset) } + 8;
    if (claimed > data.size())
        return Error { ErrorCode::Damaged,
                       "XPK: the header claims " + std::to_string(claimed) + " bytes, the file has "
                           + std::to_string(data.size()),
                       {} };
    return decodeWithAncient(data, "XPK");
}

} // namespace tessarine::unpack
