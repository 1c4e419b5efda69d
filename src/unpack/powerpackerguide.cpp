#include "unpack/powerpackerguide.h"

#include "base/paths.h"
#include "convert/guidestate.h"
#include "unpack/unpackedcopy.h"
#include "unpack/unpacknames.h"

namespace tessarine::unpack {

using convert::Text;
using convert::TextView;

namespace {

Result<Bytes> unpackFile(const std::filesystem::path& path)
{
    auto packed = readWholeFile(path);
    if (!packed)
        return packed.error();
    auto raw = unpackData(packed.value());
    if (!raw)
        return Error { raw.error().code, raw.error().message, path };
    return raw;
}

// The packed file goes to the work copy, which the tool turns into the tool output. Errors about the
// data name the packed file, which the user knows.
Result<Bytes> unpackThroughWorkFiles(TextView packedPath, const Text& workCopy, const Text& toolOutput)
{
    // A work copy left by an earlier attempt must not be unpacked in place of this file.
    convert::removeFile(workCopy);
    std::error_code error;
    std::filesystem::copy_file(convert::toPath(packedPath), convert::toPath(workCopy), error);
    if (error)
        return Error { ErrorCode::CannotWrite, error.message(), convert::toPath(workCopy) };
    auto raw = runUnpackTool(convert::toPath(workCopy), convert::toPath(toolOutput));
    if (!raw && raw.error().path == convert::toPath(workCopy))
        return Error { raw.error().code, raw.error().message, convert::toPath(packedPath) };
    return raw;
}

} // namespace

Result<Bytes> runUnpackTool(const std::filesystem::path& input, const std::filesystem::path& output)
{
    std::error_code ignored;
    // An output left by an earlier attempt on a file of the same name must not pass for this one.
    std::filesystem::remove(output, ignored);
    auto raw = unpackFile(input);
    if (!raw)
        return raw;
    auto written = writeWholeFile(output, raw.value());
    if (!written) {
        std::filesystem::remove(output, ignored);
        return written.error();
    }
    return raw;
}

Result<Text> unpackPowerPackerGuide(const convert::ProgramState& program, TextView packedPath)
{
    const Text workCopy = powerPackerWorkCopyPath(program.WorkFolder, packedPath);
    const Text toolOutput = powerPackerToolOutputPath(program.WorkFolder, packedPath);

    // A guide opened from inside WorkFolder may itself be named like a work file; it is only read.
    const bool workFilesAreSafe
        = !namesSameFile(workCopy, packedPath) && !namesSameFile(toolOutput, packedPath);
    auto raw = workFilesAreSafe ? unpackThroughWorkFiles(packedPath, workCopy, toolOutput)
                                : unpackFile(convert::toPath(packedPath));
    if (workFilesAreSafe && isPowerPackerName(packedPath)) {
        convert::removeFile(toolOutput);
        convert::removeFile(workCopy);
    }
    if (!raw)
        return raw.error();
    return storeUnpackedCopy(program, distinctFromPackedFile(powerPackerUnpackedPath(packedPath), packedPath),
                             raw.value());
}

} // namespace tessarine::unpack
