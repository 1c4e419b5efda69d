#pragma once

#include "unpack/packeddata.h"

// PowerPacker data files: "PP20", a four-byte efficiency table, a bit stream read from the end, and
// a trailing word with the unpacked size. "PX20" is the encrypted variant.
namespace tessarine::unpack {

bool isPowerPackerData(ByteView data);
Result<Bytes> unpackPowerPackerData(ByteView data);

bool isEncryptedPowerPackerData(ByteView data);
// Always an Encrypted error: the password is not known.
Result<Bytes> refuseEncryptedPowerPacker(ByteView data);

} // namespace tessarine::unpack
