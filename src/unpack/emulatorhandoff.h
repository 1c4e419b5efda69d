#pragma once

#include "base/text.h"
#include "unpack/unpackresult.h"

#include <chrono>
#include <cstdint>

namespace tessarine::convert {
struct RunContext;
}

namespace tessarine::unpack {

class UnpackLog;

// The pace of the wait for the emulator. The product uses one-second ticks; tests shorten them.
struct HandOffTiming {
    std::chrono::milliseconds tickLength { 1000 };
    // Pause per pass of the wait loop, so the wait does not spin.
    std::chrono::milliseconds pollInterval { 5 };
    // How long the emulator may take to end after it was asked to, before it is killed.
    std::chrono::milliseconds endGracePeriod { 1000 };
};

// Ticks without a log after which the attempt counts as failed.
inline constexpr std::int32_t HandOffTimeoutTicks = 12;

// Names of the files shared with the emulated machine in WorkFolder (its volume TEMP:).
inline constexpr char16_t ExchangeFileName[] = u"temp.guide.xpk";
inline constexpr char16_t ConfigTemplateFileName[] = u"config.0";
inline constexpr char16_t BootDiskFileName[] = u"unpacker.adf";
inline constexpr char16_t ConfigFileName[] = u"config.uae";
inline constexpr char16_t LogFileName[] = u"log.txt";

// Unpacks the XPK guide at `packedPath` in the emulator: checks the Kickstart and emulator settings
// ("" and "<none>" are not set; an "Info" message names the first one missing), puts the guide into
// WorkFolder as "temp.guide.xpk", writes "config.0" and "unpacker.adf" when they are missing or
// empty, fills "config.uae", opens the "XPK Unpack log", starts the emulator with "-f" and the
// configuration, and waits for "log.txt" with one tick per tickLength. When the log is complete
// within twelve ticks: lists it, ends the emulator, says "Click OK to load unpacked guide!" and
// returns the path of the result, copied next to the guide under its unpacked name (or into the
// cache folder, see storeUnpackedCopy); whether the emulated machine really unpacked it is for the
// caller to see. Otherwise ends the emulator, shows the "Error!" message and returns an error;
// CannotWrite only when the result could not be copied anywhere.
Result<convert::Text> runEmulatorHandOff(convert::RunContext& run, convert::TextView packedPath,
                                         UnpackLog& log, const HandOffTiming& timing);

} // namespace tessarine::unpack
