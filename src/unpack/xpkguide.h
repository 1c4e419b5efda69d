#pragma once

#include "packeddata.h"

namespace tessarine::convert {
struct RunContext;
}

namespace tessarine::unpack {

// Unpacks the XPK guide at GuidePath with the sub-packers libancient knows: the copy goes next to
// the guide under its unpacked name (the same name the emulator hand-off gives) and GuidePath is
// set to it. The run that called the intake converts the copy; no nested run is started, since
// nothing has to wait for a second program here. On failure GuidePath is unchanged and the error
// says why (Truncated: no unpacker anywhere could use the file).
Result<Done> unpackXpkGuideNatively(convert::RunContext& run);

} // namespace tessarine::unpack
