#include "convert/intake.h"

#include "base/linereader.h"
#include "base/paths.h"
#include "convert/runcontext.h"
#include "convert/unpacker.h"
#include "state/configfile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {

namespace {

Text readFirstLine(TextView path)
{
    LineReader reader;
    Text line;
    if (reader.open(toPath(path)))
        reader.readLine(line);
    return line;
}

// The packer name stands at byte 8, after "XPKF" and the 32-bit length; it is read as text from
// there to the end of that line, so a length holding a line-feed byte does not cut it off.
Text readXpkPackerId(TextView path)
{
    LineReader reader;
    Text rest;
    if (reader.open(toPath(path))) {
        reader.seek(8);
        reader.readLine(rest);
    }
    return Text(left(trimBlanks(rest), 4));
}

constexpr TextView kWarningTitle = u"Warning!"sv;
constexpr TextView kCompressedTitle = u"Compressed file detected"sv;
constexpr TextView kStillPowerPacked
    = u"ID [PP20] The file is compressed with PowerPacker and unpacking failed. Please check/decompress first!"sv;
constexpr TextView kStillXpk
    = u"ID [XPK] The file is still compressed with XPK and no unpacker found. Please check/decompress first!"sv;

// Why the guide's file cannot be read, if it cannot: missing, a folder, not a regular file (a FIFO
// would keep the run waiting for a writer), or refused by the system.
std::optional<Error> whyUnreadable(TextView path)
{
    const std::filesystem::path file = toPath(path);
    struct stat status { };
    if (::stat(file.c_str(), &status) != 0) {
        const int errorNumber = errno;
        if (errorNumber == ENOENT || errorNumber == ENOTDIR)
            return Error { ErrorCode::NotFound, systemErrorText(errorNumber), file };
        return Error { ErrorCode::CannotRead, systemErrorText(errorNumber), file };
    }
    if (S_ISDIR(status.st_mode))
        return Error { ErrorCode::IsFolder, "a folder", file };
    if (!S_ISREG(status.st_mode))
        return Error { ErrorCode::CannotRead, "not a regular file", file };
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return Error { ErrorCode::CannotRead, systemErrorText(errno), file };
    ::close(descriptor);
    return std::nullopt;
}

void reportUnreadable(RunContext& run, const Error& error)
{
    const Text path = fromPath(error.path);
    switch (error.code) {
    case ErrorCode::NotFound:
        run.ui.showMessage(kWarningTitle, u"The file was not found:\n" + path);
        return;
    case ErrorCode::IsFolder:
        run.ui.showMessage(kWarningTitle, u"This is a folder, not a guide file:\n" + path);
        return;
    default:
        run.ui.showMessage(kWarningTitle,
                           u"The file cannot be read:\n" + path + u"\n(" + fromUtf8(error.message) + u")");
        return;
    }
}

// One box for an unpacking that gave no copy, naming the file and the cause. `formatId` is "PP20" or
// "XPK".
void reportUnpackFailure(RunContext& run, TextView formatId, TextView packedPath, const Error& error)
{
    const Text path = error.path.empty() ? Text(packedPath) : fromPath(error.path);
    const Text cause = u"\n(" + fromUtf8(error.message) + u")";
    const Text id = u"ID [" + Text(formatId) + u"] ";
    switch (error.code) {
    case ErrorCode::CannotWrite:
        run.ui.showMessage(kWarningTitle, u"The unpacked copy cannot be written:\n" + path + cause);
        return;
    case ErrorCode::NotFound:
    case ErrorCode::IsFolder:
    case ErrorCode::CannotRead:
        reportUnreadable(run, Error { error.code, error.message, toPath(path) });
        return;
    case ErrorCode::Encrypted:
        run.ui.showMessage(kCompressedTitle,
                           id + u"The file is encrypted and cannot be unpacked without its password:\n" + path
                               + cause);
        return;
    case ErrorCode::TooLarge:
        run.ui.showMessage(kCompressedTitle, id + u"The file is too large to be unpacked:\n" + path + cause);
        return;
    case ErrorCode::Unsupported:
        // A PowerPacker stream that does not decode is damaged; an XPK file may use a packer that
        // nothing here knows.
        if (formatId == u"XPK"sv) {
            run.ui.showMessage(kCompressedTitle, Text(kStillXpk) + cause);
            return;
        }
        [[fallthrough]];
    case ErrorCode::Truncated:
    case ErrorCode::Damaged:
        run.ui.showMessage(kCompressedTitle,
                           id + u"The packed data is damaged and cannot be unpacked:\n" + path + cause);
        return;
    }
}

} // namespace

bool runIntake(RunContext& run)
{
    ProgramState& program = run.program;
    // A file that cannot be read is no guide either, but the user is told why.
    if (const std::optional<Error> unreadable = whyUnreadable(program.GuidePath)) {
        program.pathFromCommandLine = false;
        program.pathFromDrop = false;
        reportUnreadable(run, *unreadable);
        return false;
    }
    Text firstLine = readFirstLine(program.GuidePath);

    program.XpkSource = false;
    program.PowerPackedSource = false;
    program.pathFromCommandLine = false;
    program.pathFromDrop = false;

    if (startsWith(firstLine, u"PP20")) {
        program.SourceLabel = u"Powerpacker compressed [PP20]";
        program.PowerPackedSource = true;
        if (run.unpacker != nullptr) {
            const Text packedPath = program.GuidePath;
            const Result<Text> unpacked = run.unpacker->unpackPowerPacker(run, packedPath);
            if (!unpacked) {
                reportUnpackFailure(run, u"PP20", packedPath, unpacked.error());
                return false;
            }
            program.GuidePath = unpacked.value();
            firstLine = readFirstLine(program.GuidePath);
        }
        if (startsWith(firstLine, u"PP20")) {
            run.ui.showMessage(kCompressedTitle, kStillPowerPacked);
            return false;
        }
    }

    if (startsWith(firstLine, u"XPKF")) {
        program.XpkPackerId = readXpkPackerId(program.GuidePath);
        readEmulatorSettings(program);
        program.XpkSource = true;
        program.SourceLabel = u"/ Verifying XPK compressed [" + program.XpkPackerId + u"]";
        if (run.unpacker != nullptr) {
            const Text packedPath = program.GuidePath;
            const Result<Text> unpacked = run.unpacker->unpackXpk(run, packedPath);
            if (!unpacked) {
                reportUnpackFailure(run, u"XPK", packedPath, unpacked.error());
                return false;
            }
            program.GuidePath = unpacked.value();
            firstLine = readFirstLine(program.GuidePath);
        }
        if (startsWith(firstLine, u"XPKF")) {
            run.ui.showMessage(kCompressedTitle, kStillXpk);
            return false;
        }
    }

    if (firstLine.empty() || (firstLine.front() != u'@' && firstLine.front() != u'$')) {
        run.ui.showMessage(kWarningTitle, u"The file appear not to be an Amigaguide file!");
        return false;
    }
    return true;
}

} // namespace tessarine::convert
