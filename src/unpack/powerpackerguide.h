#pragma once

#include "packeddata.h"

#include <filesystem>

namespace tessarine::convert {
struct RunContext;
}

namespace tessarine::unpack {

// The built-in unpack tool: unpacks `input` into `output`. On failure `output` does not exist
// afterwards, as with a tool that wrote nothing.
Result<Done> runUnpackTool(const std::filesystem::path& input, const std::filesystem::path& output);

// Unpacks the PowerPacker guide at GuidePath next to it and points GuidePath at the copy.
// The packed file is copied to the work copy, the tool turns it into the tool output, and the tool
// output is copied to the unpacked name; for ".pp" names the work copy and the tool output are
// deleted afterwards, for other names they stay in WorkFolder. GuidePath changes to the unpacked
// name even when the tool made nothing; the intake's second look then reports the file. The packed
// file is only read.
void unpackPowerPackerGuide(convert::RunContext& run);

} // namespace tessarine::unpack
