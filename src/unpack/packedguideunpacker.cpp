#include "packedguideunpacker.h"

#include "powerpackerguide.h"
#include "xpkguide.h"

namespace tessarine::unpack {

void PackedGuideUnpacker::unpackPowerPacker(convert::RunContext& run)
{
    unpackPowerPackerGuide(run);
}

void PackedGuideUnpacker::unpackXpk(convert::RunContext& run)
{
    const auto native = unpackXpkGuideNatively(run);
    if (native || native.error().code == ErrorCode::Truncated)
        return;
    runEmulatorHandOff(run, m_log, m_timing);
}

} // namespace tessarine::unpack
