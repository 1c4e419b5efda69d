#pragma once

#include "emulatorhandoff.h"
#include "unpacker.h"

namespace tessarine::unpack {

class UnpackLog;

// The unpacker the intake calls for packed guides.
// PowerPacker: unpacked by the built-in tool (libancient), see powerpackerguide.h.
// XPK: unpacked by libancient when it knows the sub-packer; otherwise (an unknown or encrypted
// packer, data it cannot decode) handed to the emulator, see emulatorhandoff.h. A file too short to
// hold an XPK header is left alone: no unpacker could use it, and the intake reports it.
class PackedGuideUnpacker final : public convert::GuideUnpacker {
public:
    // The log must outlive the unpacker; it is used only during an emulator hand-off.
    explicit PackedGuideUnpacker(UnpackLog& log, HandOffTiming timing = {})
        : m_log(log)
        , m_timing(timing)
    {
    }

    void unpackPowerPacker(convert::RunContext& run) override;
    void unpackXpk(convert::RunContext& run) override;

private:
    UnpackLog& m_log;
    HandOffTiming m_timing;
};

} // namespace tessarine::unpack
