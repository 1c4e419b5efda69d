#pragma once

#include "base/result.h"
#include "base/text.h"

namespace tessarine::convert {

struct RunContext;

// The intake hands packed guides to an unpacker. Each call unpacks the file at `packedPath` (only
// read) and returns the path of the unpacked copy, which the intake then looks at as at any guide,
// or an error that keeps the cause: CannotRead, TooLarge, Truncated, Damaged, Unsupported (a packer
// nothing here knows), Encrypted, or CannotWrite (no place would take the copy). An unpacker may
// tell the user about its own steps through run.ui; the intake reports the error.
class GuideUnpacker {
public:
    virtual ~GuideUnpacker() = default;

    // A "PP20" file.
    virtual Result<Text> unpackPowerPacker(RunContext& run, TextView packedPath) = 0;
    // An "XPKF" file; program.XpkPackerId names its packer.
    virtual Result<Text> unpackXpk(RunContext& run, TextView packedPath) = 0;
};

} // namespace tessarine::convert
