#include "unpack/xpkguide.h"

#include "base/paths.h"
#include "convert/guidestate.h"
#include "unpack/unpackedcopy.h"
#include "unpack/unpacknames.h"
#include "unpack/xpk.h"

namespace tessarine::unpack {

using convert::Text;

Result<Text> unpackXpkGuideNatively(const convert::ProgramState& program, convert::TextView packedPath)
{
    auto packed = readWholeFile(convert::toPath(packedPath));
    if (!packed)
        return packed.error();
    auto raw = unpackXpkData(packed.value());
    if (!raw)
        return Error { raw.error().code, raw.error().message, convert::toPath(packedPath) };
    return storeUnpackedCopy(program, distinctFromPackedFile(xpkUnpackedPath(packedPath), packedPath),
                             raw.value());
}

} // namespace tessarine::unpack
