#pragma once

#include "base/text.h"
#include "unpack/packeddata.h"

#include <filesystem>

namespace tessarine::convert {
struct ProgramState;
}

namespace tessarine::unpack {

// The built-in unpack tool: unpacks `input` into `output` and returns the unpacked bytes. On failure
// `output` does not exist afterwards, as with a tool that wrote nothing.
Result<Bytes> runUnpackTool(const std::filesystem::path& input, const std::filesystem::path& output);

// Unpacks the PowerPacker guide at `packedPath` (only read) next to it, or into the cache folder when
// its folder does not take the copy (see storeUnpackedCopy), and returns the copy's path. The packed
// file is copied to the work copy and the tool turns it into the tool output; for ".pp" names both
// work files are deleted afterwards, for other names they stay in WorkFolder. A guide that lies
// where its work files would go is unpacked without them. On failure the error keeps the cause:
// what the data or the file lacks, or why no place takes the copy.
Result<convert::Text> unpackPowerPackerGuide(const convert::ProgramState& program,
                                             convert::TextView packedPath);

} // namespace tessarine::unpack
