#pragma once

#include "base/text.h"
#include "unpack/packeddata.h"

namespace tessarine::convert {
struct ProgramState;
}

namespace tessarine::unpack {

// Unpacks the XPK guide at `packedPath` (only read) with the sub-packers libancient knows and returns
// the path of the copy: next to the guide under its unpacked name (the same name the emulator
// hand-off gives), or in the cache folder when that folder does not take it. On failure the error
// says why (Truncated: no unpacker anywhere could use the file; Unsupported: a packer libancient
// does not know).
Result<convert::Text> unpackXpkGuideNatively(const convert::ProgramState& program,
                                             convert::TextView packedPath);

} // namespace tessarine::unpack
