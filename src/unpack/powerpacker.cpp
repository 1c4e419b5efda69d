/*
 * Recognises PowerPacker data by its first four bytes and decodes the plain variant through the
 * Ancient library, while the encrypted one is refused unread.
 */
#include "unpack/powerpacker.h"

#include "unpack/ancientdecoder.h"

namespace tessarine::unpack {

namespace {

// Signature, efficiency table and the trailing size word.
constexpr std::size_t MinimumSize = 12;

} // namespace

bool isPowerPackerData(ByteView data)
{
    return startsWithSignature(data, "PP20");
}

Result<Bytes> unpackPowerPackerData(ByteView data)
{
    // Exactly 12 bytes still go to the decoder, whereas 11 give Truncated, even when the signature
    // matches.
    if (data.size() < MinimumSize)
        return Error { ErrorCode::Truncated, "PowerPacker: the file is shorter than its header", {} };
    return decodeWithAncient(data, "PowerPacker");
}

bool isEncryptedPowerPackerData(ByteView data)
{
    return startsWithSignature(data, "PX20");
}

Result<Bytes> refuseEncryptedPowerPacker(ByteView /*data*/)
{
    return Error { ErrorCode::Encrypted, "PowerPacker: the file is encrypted", {} };
}

} // namespace tessarine::unpack
