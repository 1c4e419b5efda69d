#include "powerpackerguide.h"

#include "conversionrun.h"
#include "paths.h"
#include "unpacknames.h"

namespace tessarine::unpack {

using convert::Text;

Result<Done> runUnpackTool(const std::filesystem::path& input, const std::filesystem::path& output)
{
    std::error_code ignored;
    // An output left by an earlier attempt on a file of the same name must not pass for this one.
    std::filesystem::remove(output, ignored);
    auto packed = readWholeFile(input);
    if (!packed)
        return packed.error();
    auto raw = unpackData(packed.value());
    if (!raw)
        return Error {raw.error().code, raw.error().message, input};
    auto written = writeWholeFile(output, raw.value());
    if (!written)
        std::filesystem::remove(output, ignored);
    return written;
}

void unpackPowerPackerGuide(convert::RunContext& run)
{
    convert::ProgramState& program = run.program;
    const Text packedPath = program.GuidePath;
    const Text workCopy = powerPackerWorkCopyPath(program.WorkFolder, packedPath);
    const Text toolOutput = powerPackerToolOutputPath(program.WorkFolder, packedPath);

    // A guide opened from inside WorkFolder may itself be named like a work file; it is only read.
    const bool workFilesAreSafe
        = !namesSameFile(workCopy, packedPath) && !namesSameFile(toolOutput, packedPath);

    bool unpacked = false;
    if (workFilesAreSafe) {
        convert::copyFileReplacing(packedPath, workCopy);
        unpacked = runUnpackTool(convert::toPath(workCopy), convert::toPath(toolOutput)).ok();
    }

    const Text unpackedPath = distinctFromPackedFile(powerPackerUnpackedPath(packedPath), packedPath);
    if (unpacked) {
        convert::copyFileReplacing(toolOutput, unpackedPath);
    } else {
        // A copy from an earlier unpacking of this file would otherwise be converted as if this
        // attempt had worked.
        convert::removeFile(unpackedPath);
    }
    if (workFilesAreSafe && isPowerPackerName(packedPath)) {
        convert::removeFile(toolOutput);
        convert::removeFile(workCopy);
    }
    program.GuidePath = unpackedPath;
}

} // namespace tessarine::unpack
