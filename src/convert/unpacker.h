#pragma once

namespace tessarine::convert {

struct RunContext;

// The intake hands packed guides to an unpacker. Both calls leave program.GuidePath on the packed
// file when they fail; the intake then looks at the file again and reports what it finds.
class GuideUnpacker {
public:
    virtual ~GuideUnpacker() = default;

    // A "PP20" file: on success GuidePath names the unpacked copy.
    virtual void unpackPowerPacker(RunContext& run) = 0;
    // An "XPKF" file (program.XpkPackerId is set): on success GuidePath names the unpacked copy; an
    // unpacker that hands the copy to a nested run sets UnpackedGuideReady and calls ConvertGuide
    // itself before it returns.
    virtual void unpackXpk(RunContext& run) = 0;
};

} // namespace tessarine::convert
