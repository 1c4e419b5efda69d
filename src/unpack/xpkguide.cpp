#include "xpkguide.h"

#include "conversionrun.h"
#include "paths.h"
#include "unpacknames.h"
#include "xpk.h"

namespace tessarine::unpack {

using convert::Text;

Result<Done> unpackXpkGuideNatively(convert::RunContext& run)
{
    convert::ProgramState& program = run.program;
    auto packed = readWholeFile(convert::toPath(program.GuidePath));
    if (!packed)
        return packed.error();
    auto raw = unpackXpkData(packed.value());
    if (!raw)
        return Error {raw.error().code, raw.error().message, convert::toPath(program.GuidePath)};
    const Text unpackedPath = distinctFromPackedFile(xpkUnpackedPath(program.GuidePath), program.GuidePath);
    // As with the emulator's copy, a copy that cannot be written is not reported here: GuidePath
    // then names a missing file, and the intake says that it is no AmigaGuide file.
    (void)writeWholeFile(convert::toPath(unpackedPath), raw.value());
    program.GuidePath = unpackedPath;
    return Done {};
}

} // namespace tessarine::unpack
