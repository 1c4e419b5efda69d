#pragma once

#include "convert/unpacker.h"
#include "unpack/emulatorhandoff.h"

namespace tessarine::unpack {

class UnpackLog;

// The unpacker the intake calls for packed guides.
// PowerPacker: unpacked by the built-in tool (libancient), see powerpackerguide.h.
// XPK: unpacked by libancient when it knows the sub-packer; otherwise (an unknown or encrypted
// packer, data it cannot decode) handed to the emulator, see emulatorhandoff.h, and when that gives
// no copy either, libancient's cause is the one returned. A file too short to hold an XPK header,
// one that cannot be read, and a copy that no place takes are not handed on: no emulator would help.
class PackedGuideUnpacker final : public convert::GuideUnpacker {
public:
    // The log must outlive the unpacker; it is used only during an emulator hand-off.
    explicit PackedGuideUnpacker(UnpackLog& log, HandOffTiming timing = {})
        : m_log(log)
        , m_timing(timing)
    {
    }

    Result<convert::Text> unpackPowerPacker(convert::RunContext& run, convert::TextView packedPath) override;
    Result<convert::Text> unpackXpk(convert::RunContext& run, convert::TextView packedPath) override;

private:
    UnpackLog& m_log;
    HandOffTiming m_timing;
};

} // namespace tessarine::unpack
