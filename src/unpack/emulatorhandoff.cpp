#include "unpack/emulatorhandoff.h"

#include "base/linereader.h"
#include "base/paths.h"
#include "convert/conversionrun.h"
#include "unpack/bootdisk.h"
#include "unpack/emulatorconfig.h"
#include "unpack/emulatorprocess.h"
#include "unpack/unpackedcopy.h"
#include "unpack/unpacklog.h"
#include "unpack/unpacknames.h"

#include <thread>

namespace tessarine::unpack {

using convert::Text;
using convert::TextView;

namespace {

using Clock = std::chrono::steady_clock;

const Text DashLine(70, u'-');

bool isSettingSet(TextView value)
{
    return !value.empty() && value != u"<none>";
}

Text withoutTrailingSlash(TextView folder)
{
    Text result(folder);
    while (result.size() > 1 && result.back() == u'/')
        result.pop_back();
    return result;
}

// The files the emulated machine needs: the template and the disk image once per program run, the
// configuration and the guide at every attempt.
bool prepareWorkFiles(const convert::ProgramState& program, TextView packedPath, TextView workFolder)
{
    const Text exchange = Text(workFolder) + ExchangeFileName;
    const Text configTemplate = Text(workFolder) + ConfigTemplateFileName;
    const Text bootDisk = Text(workFolder) + BootDiskFileName;
    const Text config = Text(workFolder) + ConfigFileName;

    // Stale copies from an earlier attempt must not stand in for this guide or these settings.
    convert::removeFile(exchange);
    convert::copyFileReplacing(packedPath, exchange);

    if (convert::fileSize(configTemplate) < 1) {
        const std::string text = emulatorConfigTemplate();
        (void)writeWholeFile(convert::toPath(configTemplate),
                             ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    if (convert::fileSize(bootDisk) < 1)
        (void)writeWholeFile(convert::toPath(bootDisk), buildBootDiskImage());

    convert::removeFile(config);
    if (convert::fileSize(configTemplate) > 0) {
        EmulatorConfigValues values;
        values.romFile = convert::toUtf8(program.KickstartPath);
        values.floppy = convert::toUtf8(bootDisk);
        values.temp = "rw,TEMP:TEMP:" + convert::toUtf8(withoutTrailingSlash(workFolder)) + ",0";
        (void)writeEmulatorConfig(convert::toPath(configTemplate), convert::toPath(config), values);
    }
    return convert::fileSize(bootDisk) > 0 && convert::fileSize(config) > 0
        && convert::fileSize(exchange) > 0;
}

// The wait of one attempt: the tick count, the flag that ends the loop, and the one-second timer,
// kept on a steady clock so a change of the wall clock neither ends nor stretches it.
class AttemptWait {
public:
    AttemptWait(UnpackLog& log, const HandOffTiming& timing)
        : m_log(log)
        , m_timing(timing)
        , m_nextTick(Clock::now() + timing.tickLength)
    {
    }

    // One pass of the message loop: a tick when one is due, and one event of the user interface.
    void handleOneMessage()
    {
        if (Clock::now() >= m_nextTick) {
            m_nextTick += m_timing.tickLength;
            tick();
        }
        m_log.processOneEvent();
    }

    void stop() { m_stopWaiting = true; }
    [[nodiscard]] bool stopWaiting() const { return m_stopWaiting; }
    [[nodiscard]] bool timedOut() const { return m_tickCount >= HandOffTimeoutTicks; }

private:
    void tick()
    {
        m_log.append(convert::decimal(m_tickCount));
        ++m_tickCount;
        if (m_tickCount == HandOffTimeoutTicks) {
            m_log.append(u"Unpacking failed...aborting!");
            m_stopWaiting = true;
        }
    }

    UnpackLog& m_log;
    const HandOffTiming& m_timing;
    Clock::time_point m_nextTick;
    std::int32_t m_tickCount = 0;
    bool m_stopWaiting = false;
};

void listLog(UnpackLog& log, AttemptWait& wait, const Text& logPath)
{
    log.append(DashLine);
    log.append(u"Unpack attempt done!");
    log.append(DashLine);
    convert::LineReader reader(convert::toPath(logPath));
    Text line;
    do {
        reader.readLine(line);
        log.append(line);
        wait.handleOneMessage();
    } while (!reader.atEnd());
    reader.close();
    log.append(DashLine);
    log.append(u"Shutting down WinUAE...");
}

} // namespace

Result<Text> runEmulatorHandOff(convert::RunContext& run, TextView packedPath, UnpackLog& log,
                                const HandOffTiming& timing)
{
    const convert::ProgramState& program = run.program;
    if (!isSettingSet(program.KickstartPath)) {
        run.ui.showMessage(u"Info",
                           u"You did not specifiy a WinUAE .rom Kickstart file!\nDo it on the menu!");
        return Error { ErrorCode::Unsupported, "no Kickstart file is set for the emulator", {} };
    }
    if (!isSettingSet(program.WinUaePath)) {
        run.ui.showMessage(u"Info", u"You did not specifiy a WinUAE.exe path!\nDo it on the menu!");
        return Error { ErrorCode::Unsupported, "no emulator is set", {} };
    }

    const Text workFolder = convert::withTrailingSlash(program.WorkFolder);
    if (!prepareWorkFiles(program, packedPath, workFolder))
        return Error { ErrorCode::Unsupported, "the emulator's files could not be prepared",
                       convert::toPath(workFolder) };

    log.open(u"XPK Unpack log");
    log.append(u"Starting WinUAE for unpacking ''XPK " + program.XpkPackerId + u"'' file...");
    log.append(u"Unpacking Filename: " + Text(convert::filePart(packedPath)));
    log.append(u"Using WinUAE: " + program.WinUaePath);
    log.append(u":: - This window will close in 12 seconds, either unpack was successfull or not! - ::");
    AttemptWait wait(log, timing);

    const Text logPath = workFolder + LogFileName;
    convert::removeFile(logPath);

    // The "Show WinUAE window?" setting has no counterpart here: a program started on Linux shows
    // or hides its own windows. A program that cannot be started writes no log, and the wait runs
    // into its timeout like one that does not respond.
    auto started = EmulatorProcess::start(convert::toPath(program.WinUaePath),
                                          { "-f", convert::toUtf8(workFolder + ConfigFileName) });
    EmulatorProcess emulator = started ? std::move(started.value()) : EmulatorProcess();

    while (!wait.stopWaiting()) {
        wait.handleOneMessage();
        if (isFileReleasedByWriters(convert::toPath(logPath))) {
            listLog(log, wait, logPath);
            wait.stop();
            emulator.end(timing.endGracePeriod);
        }
        if (!wait.stopWaiting())
            std::this_thread::sleep_for(timing.pollInterval);
    }
    emulator.end(timing.endGracePeriod);

    if (wait.timedOut()) {
        run.ui.showMessage(u"Error!",
                           u"WinUAE did not respond, did you configure correct path and kickstart rom?");
        log.close();
        return Error { ErrorCode::Unsupported, "the emulator did not respond", {} };
    }
    run.ui.showMessage(u"Info", u"Click OK to load unpacked guide!");
    log.close();
    auto result = readWholeFile(convert::toPath(workFolder + ExchangeFileName), MaxUnpackedSize);
    if (!result)
        return Error { ErrorCode::CannotRead, result.error().message, result.error().path };
    return storeUnpackedCopy(program, distinctFromPackedFile(xpkUnpackedPath(packedPath), packedPath),
                             result.value());
}

} // namespace tessarine::unpack
