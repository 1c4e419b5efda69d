#pragma once

#include "unpack/packeddata.h"

#include <string_view>

namespace tessarine::unpack {

// Runs libancient on data whose format the caller has recognised, with checksums verified. Sizes
// in the headers are checked against MaxUnpackedSize before the output is allocated. libancient's
// exceptions become Errors here: InvalidFormatError gives Unsupported (an unknown XPK sub-packer
// ends up there), decoding and checksum failures give Damaged.
Result<Bytes> decodeWithAncient(ByteView data, std::string_view formatName);

} // namespace tessarine::unpack
