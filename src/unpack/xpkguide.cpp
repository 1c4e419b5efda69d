#include "xpkguide.h"

#include "paths.h"
#include "state.h"
#include "unpackedcopy.h"
#include "unpacknames.h"
#include "xpk.h"

namespace tessarine::unpack {

using convert::Text;

Result<Text> unpackXpkGuideNatively(const convert::ProgramState& program, convert::TextView packedPath)
{
    auto packed = readWholeFile(convert::toPath(packedPath));
    if (!packed)
        return packed.error();
    auto raw = unpackXpkData(packed.value());
    if (!raw)
        return Error {raw.error().code, raw.error().message, convert::toPath(packedPath)};
    return storeUnpackedCopy(program, distinctFromPackedFile(xpkUnpackedPath(packedPath), packedPath), raw.value());
}

} // namespace tessarine::unpack
