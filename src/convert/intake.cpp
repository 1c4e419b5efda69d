#include "intake.h"

#include "configfile.h"
#include "conversionrun.h"
#include "linereader.h"
#include "paths.h"
#include "unpacker.h"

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

} // namespace

bool runIntake(RunContext& run)
{
    ProgramState& program = run.program;
    Text firstLine = readFirstLine(program.GuidePath);

    program.XpkSource = false;
    program.PowerPackedSource = false;
    program.pathFromCommandLine = false;
    program.pathFromDrop = false;

    if (startsWith(firstLine, u"PP20")) {
        if (run.unpacker != nullptr)
            run.unpacker->unpackPowerPacker(run);
        program.SourceLabel = u"Powerpacker compressed [PP20]";
        program.PowerPackedSource = true;
        firstLine = readFirstLine(program.GuidePath);
        if (startsWith(firstLine, u"PP20")) {
            run.ui.showMessage(u"Compressed file detected",
                               u"ID [PP20] The file is compressed with PowerPacker and unpacking "
                               u"failed. Please check/decompress first!");
            return false;
        }
    }

    if (startsWith(firstLine, u"XPKF")) {
        // A run started by the XPK unpacking for its result does not unpack again; the run that
        // started it reports the file once.
        if (program.UnpackedGuideReady) {
            program.UnpackedGuideReady = false;
            return false;
        }
        program.XpkPackerId = readXpkPackerId(program.GuidePath);
        readEmulatorSettings(program);
        if (run.unpacker != nullptr)
            run.unpacker->unpackXpk(run);
        program.XpkSource = true;
        program.SourceLabel = u"/ Verifying XPK compressed [" + program.XpkPackerId + u"]";
        firstLine = readFirstLine(program.GuidePath);
        if (startsWith(firstLine, u"XPKF")) {
            run.ui.showMessage(u"Compressed file detected",
                               u"ID [XPK] The file is still compressed with XPK and no unpacker "
                               u"found. Please check/decompress first!");
            return false;
        }
        program.UnpackedGuideReady = false;
    }

    if (firstLine.empty() || (firstLine.front() != u'@' && firstLine.front() != u'$')) {
        run.ui.showMessage(u"Warning!", u"The file appear not to be an Amigaguide file!");
        return false;
    }
    return true;
}

} // namespace tessarine::convert
