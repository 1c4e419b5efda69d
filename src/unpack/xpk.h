#pragma once

#include "unpack/packeddata.h"

// XPK files: "XPKF", the packed length, the packer name, the unpacked length, the first sixteen
// unpacked bytes, flags and checks (36 bytes), then chunks, each unpacked by the named sub-packer.
namespace tessarine::unpack {

inline constexpr std::size_t XpkHeaderSize = 36;

bool isXpkData(ByteView data);
// Truncated when the data is shorter than the header (no XPK library could use it), Encrypted when
// the header asks for a password, Unsupported for a sub-packer libancient does not know.
Result<Bytes> unpackXpkData(ByteView data);

} // namespace tessarine::unpack
