#pragma once

#include "base/text.h"
#include "unpack/packeddata.h"

namespace tessarine::convert {
struct ProgramState;
}

namespace tessarine::unpack {

// Writes an unpacked guide under `path`, the name it gets next to its packed file. When that place
// does not take it (a folder the user cannot write to, a read-only medium), the copy goes under the
// same file name into a folder of program.CacheFolder made for the packed file's folder, so copies
// of guides from different folders never overwrite each other; the folders there are private to
// the user (mode 0700). Returns the path of the copy, or CannotWrite naming the place next to the
// packed file with both reasons. A copy cut short by a failed write is removed.
Result<convert::Text> storeUnpackedCopy(const convert::ProgramState& program, convert::TextView path,
                                        ByteView bytes);

// The folder of program.CacheFolder that takes the copies of guides from `folder` (a path ending in
// '/'): "unpacked/" and sixteen hex digits of a hash of the folder's path, ending in '/'.
convert::Text cacheFolderFor(convert::TextView cacheFolder, convert::TextView folder);

} // namespace tessarine::unpack
