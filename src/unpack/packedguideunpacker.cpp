/*
 * Sends PowerPacker guides straight to the built-in unpacker, and tries XPK guides natively before
 * falling back to the emulator.
 */
#include "unpack/packedguideunpacker.h"

#include "convert/conversionrun.h"
#include "unpack/powerpackerguide.h"
#include "unpack/xpkguide.h"

namespace tessarine::unpack {

using convert::Text;
using convert::TextView;

Result<Text> PackedGuideUnpacker::unpackPowerPacker(convert::RunContext& run, TextView packedPath)
{
    return unpackPowerPackerGuide(run.program, packedPath);
}

Result<Text> PackedGuideUnpacker::unpackXpk(convert::RunContext& run, TextView packedPath)
{
    auto native = unpackXpkGuideNatively(run.program, packedPath);
    if (native)
        return native;
    // There is no default case, so a compiler that checks enum switches can point out a new error
    // code that has not been sorted yet.
    switch (native.error().code) {
    case ErrorCode::Truncated:
    case ErrorCode::NotFound:
    case ErrorCode::IsFolder:
    case ErrorCode::CannotRead:
    case ErrorCode::CannotWrite:
        return native;
    case ErrorCode::TooLarge:
    case ErrorCode::Unsupported:
    case ErrorCode::Encrypted:
    case ErrorCode::Damaged:
        break;
    }
    auto handedOff = runEmulatorHandOff(run, packedPath, m_log, m_timing);
    // CannotWrite means the emulator's result could not be stored, which says more than the native
    // error; other hand-off failures give way to that one.
    if (handedOff || handedOff.error().code == ErrorCode::CannotWrite)
        return handedOff;
    return native;
}

} // namespace tessarine::unpack
