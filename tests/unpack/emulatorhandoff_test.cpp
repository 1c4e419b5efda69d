// The emulator hand-off, driven by a stand-in emulator built with the tests (stand_in_emulator.cpp):
// it reads "config.uae", checks what the program prepared, unpacks "temp.guide.xpk" in place and
// writes "log.txt", holding the log open while it works. Ticks are shortened; the protocol is not.
#include "testpacker.h"
#include "unpack/emulatorhandoff.h"
#include "unpack/packedguideunpacker.h"
#include "unpacktestsupport.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <signal.h>

namespace tessarine::unpack {
namespace {

using convert::Text;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The parentheses matter: with braces this would be a string of two characters, the one with code
// 70 and a dash.
const std::string Dashes(70, '-');
const char* const ClickOk = "Click OK to load unpacked guide!";
const char* const NoResponse = "WinUAE did not respond, did you configure correct path and kickstart rom?";
// Neither libancient nor the emulator unpacked it: libancient's cause is named.
const char* const StillPacked
    = "ID [XPK] The file is still compressed with XPK and no unpacker found. "
      "Please check/decompress first!\n(XPK: the data or its packer is not supported)";
// The emulated machine gave a copy that is still packed.
const char* const CopyStillPacked = "ID [XPK] The file is still compressed with XPK and no unpacker found. "
                                    "Please check/decompress first!";

// Packed with a packer libancient does not know, so only the emulator can unpack it.
std::string emulatorOnlyGuide(std::string_view title = "Packed")
{
    return testing::xpkContainerWithUnknownPacker("TEST", testing::sampleGuide(title));
}

// Joins a conversion fixture, a recording log and a real unpacker, so a test only writes a packed
// guide and calls fixture.convert(). The run then reaches the hand-off through fixture.unpacker,
// and the results are read from the messages, the log and the work folder. Tests that need other
// settings or timing overwrite them before converting.
class EmulatorHandOffTest : public ::testing::Test {
protected:
    EmulatorHandOffTest()
    {
        fixture.unpacker = &unpacker;
        // A blank in the path: it goes into the configuration unchanged.
        testing::writeBytes(fixture.root.path() / "roms" / "kick 1.3.rom", "not really a ROM");
        fixture.program.KickstartPath = convert::fromPath(fixture.root.path() / "roms" / "kick 1.3.rom");
        fixture.program.WinUaePath = convert::fromUtf8(STAND_IN_EMULATOR);
    }

    fs::path guides() const { return fixture.root.path() / "guides"; }
    fs::path work() const { return convert::toPath(fixture.program.WorkFolder); }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : fixture.ui.messages)
            texts.push_back(convert::toUtf8(message.title) + ": " + convert::toUtf8(message.text));
        return texts;
    }

    // The lines that open the log, in order, before the first tick. The 12 seconds are fixed text
    // and stay the same although the tests use shorter ticks.
    std::vector<std::string> startLines(const std::string& fileName, const std::string& packerId) const
    {
        return { "Starting WinUAE for unpacking ''XPK " + packerId + "'' file...",
                 "Unpacking Filename: " + fileName,
                 "Using WinUAE: " + convert::toUtf8(fixture.program.WinUaePath),
                 ":: - This window will close in 12 seconds, either unpack was successfull or not! - ::" };
    }

    // The stand-in wrote its process id into the shared folder; once the hand-off is over that
    // process must be gone, ended and reaped by the program.
    void expectStandInEnded() const
    {
        const std::string pidText = testing::readBytes(work() / "stand-in.pid");
        // This leaves only the helper, not the calling test, but the failure is still recorded.
        ASSERT_FALSE(pidText.empty()) << "the stand-in did not run";
        const pid_t pid = static_cast<pid_t>(std::stol(pidText));
        // Cleared so that ESRCH below can only come from this kill() call.
        errno = 0;
        // Signal 0 delivers nothing and only asks whether the process exists. A child that has
        // ended but was not waited for still exists to kill(), so this also fails if the program
        // forgets to reap it.
        EXPECT_EQ(kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH) << "process " << pid << " still exists";
    }

    testing::ConversionFixture fixture;
    // Must stay declared before the unpacker, which is constructed with it; members are built in
    // declaration order and destroyed in reverse.
    testing::RecordingUnpackLog log;
    PackedGuideUnpacker unpacker { log, HandOffTiming { 400ms, 5ms, 500ms } };
};

TEST_F(EmulatorHandOffTest, SuccessfulAttemptHandsTheUnpackedGuideBackToTheRun)
{
    const std::string packed = emulatorOnlyGuide();
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", packed);

    ASSERT_EQ(fixture.convert(packedPath), convert::RunOutcome::Converted);

    EXPECT_EQ(messageTexts(), std::vector<std::string> { std::string("Info: ") + ClickOk });
    // The run's guide path now names the copy. It lies beside the packed file, with the name in
    // lower case and ".guide.xpk" replaced: "Tool.guide.xpk" gives "tool_unpacked.guide".
    EXPECT_EQ(convert::toPath(fixture.program.GuidePath), guides() / "tool_unpacked.guide");
    EXPECT_EQ(testing::readBytes(guides() / "tool_unpacked.guide"), testing::sampleGuide());
    // Unpacking happens on a copy in the work folder, so the user's packed file must keep its
    // bytes.
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed);
    EXPECT_EQ(fixture.guide.PageCount, 2);
    // The recorder keeps only the latest label, so a progress display started later with another
    // label would fail here.
    EXPECT_EQ(convert::toUtf8(fixture.ui.progressLabel), "Loading / Verifying XPK compressed [TEST]");
    // The run that called the hand-off converts the copy, once.
    EXPECT_EQ(fixture.ui.firstPass.size(), 1U);

    // A single title means the log was opened once, and the next check that it was closed again.
    ASSERT_EQ(log.titles, std::vector<Text> { u"XPK Unpack log" });
    EXPECT_FALSE(log.isOpen);
    std::vector<std::string> expected = startLines("Tool.guide.xpk", "TEST");
    const std::string size = std::to_string(testing::sampleGuide().size());
    // The emulated machine's own log stands between the second and third row of dashes, after the
    // program's heading and before its shutdown line.
    for (const std::string& line :
         { Dashes, std::string("Unpack attempt done!"), Dashes, std::string("xup: unpacking temp.guide.xpk"),
           "xup: unpacked " + size + " bytes", std::string("xup: done"), Dashes,
           std::string("Shutting down WinUAE...") })
        expected.push_back(line);
    EXPECT_EQ(log.linesWithoutTicks(), expected);
    // Lines made only of digits are ticks. How many appear depends on the machine's speed, so they
    // are left out of the comparison above and checked here only for counting 0, 1, 2 without a
    // gap.
    int nextTick = 0;
    for (const std::string& line : log.lines) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            EXPECT_EQ(line, std::to_string(nextTick++));
        }
    }
    // Twelve ticks would be the timeout, so a successful attempt must show fewer.
    EXPECT_LT(nextTick, 12);
    // The wait must keep serving the log's events rather than block until the emulator is done.
    EXPECT_GT(log.eventsProcessed, 0);
    expectStandInEnded();

    const auto config = testing::fileLines(work() / "config.uae");
    const std::string workText = convert::toUtf8(fixture.program.WorkFolder);
    // The shared folder is written without the trailing '/' that WorkFolder carries:
    // "/tmp/x/work/" becomes "rw,TEMP:TEMP:/tmp/x/work,0". The floppy path below keeps the slash
    // as its separator.
    const std::string shared = "rw,TEMP:TEMP:" + workText.substr(0, workText.size() - 1) + ",0";
    for (const std::string& line :
         { "kickstart_rom_file=" + convert::toUtf8(fixture.program.KickstartPath),
           "floppy0=" + workText + "unpacker.adf", "filesystem2=" + shared, "uaehf0=" + shared })
        EXPECT_EQ(std::count(config.begin(), config.end(), line), 1) << line;
}

struct TimeoutCase {
    const char* name;
    const char* emulator;
};

// The second base adds GetParam() to the shared fixture, so each case starts with a fresh folder,
// log and unpacker.
class EmulatorTimeout : public EmulatorHandOffTest, public ::testing::WithParamInterface<TimeoutCase> { };

TEST_P(EmulatorTimeout, EndsAfterTwelveTicksWithTheErrorMessage)
{
    // Shares the fixture's log but waits less, since these cases run through all twelve ticks. It
    // is local, so fixture.unpacker may be used only until this test returns.
    PackedGuideUnpacker quickUnpacker { log, HandOffTiming { 20ms, 2ms, 100ms } };
    fixture.unpacker = &quickUnpacker;
    fixture.program.WinUaePath = convert::fromUtf8(GetParam().emulator);
    const std::string packed = emulatorOnlyGuide();
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", packed);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    // Two messages in this order: the hand-off reports that the emulator gave no answer, then the
    // run rejects the guide, which is still packed.
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string> { std::string("Error!: ") + NoResponse,
                                          std::string("Compressed file detected: ") + StillPacked }));
    // After a failure the path must still name the packed file, not a copy that was never made.
    EXPECT_EQ(fixture.program.GuidePath, packedPath);
    EXPECT_FALSE(fs::exists(guides() / "tool_unpacked.guide"));
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed);
    std::vector<std::string> expected = startLines("Tool.guide.xpk", "TEST");
    // Here the count is exact, 0 to 11, so the complete log is compared, ticks included. An
    // emulator that cannot be started goes through the same wait as a silent one.
    for (int tick = 0; tick < 12; ++tick)
        expected.push_back(std::to_string(tick));
    expected.emplace_back("Unpacking failed...aborting!");
    EXPECT_EQ(log.lines, expected);
    EXPECT_FALSE(log.isOpen);
    // The case whose program does not exist leaves no process id, so there is no process to look
    // for.
    if (fs::exists(work() / "stand-in.pid")) {
        expectStandInEnded();
    }
}

// The generator uses the name field for the test names, so it may hold only letters and digits and
// must differ between cases.
INSTANTIATE_TEST_SUITE_P(Cases, EmulatorTimeout,
                         ::testing::Values(
                             // Ignores SIGTERM as well, so it has to be killed.
                             TimeoutCase { "EmulatorNeverWritesTheLog", STAND_IN_EMULATOR_SILENT },
                             TimeoutCase { "EmulatorCannotBeStarted", "/nonexistent/winuae" }),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings are UTF-16 like the program's own text, while the message is compared in UTF-8 as
// messageTexts() returns it.
struct SettingsCase {
    const char* name;
    const char16_t* kickstart;
    const char16_t* emulator;
    const char* message;
};

class EmulatorSettings : public EmulatorHandOffTest, public ::testing::WithParamInterface<SettingsCase> { };

TEST_P(EmulatorSettings, MissingSettingIsNamedAndNothingStarts)
{
    fixture.program.KickstartPath = GetParam().kickstart;
    fixture.program.WinUaePath = GetParam().emulator;
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", emulatorOnlyGuide());

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    EXPECT_EQ(messageTexts(),
              (std::vector<std::string> { std::string("Info: ") + GetParam().message,
                                          std::string("Compressed file detected: ") + StillPacked }));
    // No log title and no prepared files show that the settings are checked before the log opens
    // or the work folder is filled.
    EXPECT_TRUE(log.titles.empty());
    EXPECT_FALSE(fs::exists(work() / "temp.guide.xpk"));
    EXPECT_FALSE(fs::exists(work() / "config.uae"));
}

const char* const KickstartMissing = "You did not specifiy a WinUAE .rom Kickstart file!\nDo it on the menu!";
const char* const EmulatorMissing = "You did not specifiy a WinUAE.exe path!\nDo it on the menu!";

INSTANTIATE_TEST_SUITE_P(Cases, EmulatorSettings,
                         ::testing::Values(
                             // With neither set, only the Kickstart is named.
                             SettingsCase { "NeitherSet", u"<none>", u"<none>", KickstartMissing },
                             SettingsCase { "KickstartEmpty", u"", u"/usr/bin/winuae", KickstartMissing },
                             SettingsCase { "EmulatorNotSet", u"/roms/kick.rom", u"<none>", EmulatorMissing },
                             SettingsCase { "EmulatorEmpty", u"/roms/kick.rom", u"", EmulatorMissing }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatorHandOffTest, SecondGuideReusesTemplateAndDiskButNotTheOldLog)
{
    ASSERT_EQ(fixture.convert(fixture.writeGuide("one.guide.xpk", emulatorOnlyGuide("One"))),
              convert::RunOutcome::Converted);
    // The second attempt is only a real check if an old log is lying there to be mistaken for its
    // own.
    ASSERT_TRUE(fs::exists(work() / "log.txt"));

    // Marks in the template and the disk image show whether they are written again.
    const std::string marker = "; kept from the first attempt";
    testing::writeBytes(work() / "config.0", testing::readBytes(work() / "config.0") + marker + "\r\n");
    std::string disk = testing::readBytes(work() / "unpacker.adf");
    // The image has 901120 bytes, so this offset lies well inside it, and the file's size does not
    // change.
    disk[100000] = 'Z';
    testing::writeBytes(work() / "unpacker.adf", disk);
    // The recorders collect over both runs, so the first attempt's entries are dropped before the
    // second.
    fixture.ui.messages.clear();
    log.lines.clear();

    // A different length from the first guide makes the "unpacked ... bytes" line differ, which is
    // how a stale log would show.
    const std::string second = testing::sampleGuide("The second guide, a little longer");
    ASSERT_EQ(fixture.convert(fixture.writeGuide("Two.guide.xpk",
                                                 testing::xpkContainerWithUnknownPacker("TEST", second))),
              convert::RunOutcome::Converted);

    EXPECT_EQ(messageTexts(), std::vector<std::string> { std::string("Info: ") + ClickOk });
    EXPECT_EQ(testing::readBytes(guides() / "two_unpacked.guide"), second);
    const auto config = testing::fileLines(work() / "config.uae");
    // The marker was added as the template's last line and holds no placeholder, so it must arrive
    // unchanged at the end of the new configuration.
    EXPECT_EQ(config.back(), marker) << "config.uae is made again from the kept template";
    EXPECT_EQ(testing::readBytes(work() / "unpacker.adf")[100000], 'Z')
        << "the disk image is not written again";
    const auto lines = log.linesWithoutTicks();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "xup: unpacked " + std::to_string(second.size()) + " bytes"),
        lines.end())
        << "the log listed is the second attempt's";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Unpacking Filename: Two.guide.xpk"), lines.end());
}

TEST_F(EmulatorHandOffTest, ResultStillPackedIsReportedOnce)
{
    // The stand-in knows only the "TEST" packer; like xup with a missing library it reports and
    // leaves the file as it is.
    const std::string packed = testing::xpkContainerWithUnknownPacker("ABCD", testing::sampleGuide());
    const Text packedPath = fixture.writeGuide("Tool.guide.xpk", packed);

    EXPECT_EQ(fixture.convert(packedPath), convert::RunOutcome::Rejected);

    // The emulator did answer, so the hand-off announces a guide to load; the run then finds the
    // copy still packed and rejects it. Exactly two messages means the copy is not sent to the
    // emulator again.
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string> { std::string("Info: ") + ClickOk,
                                          std::string("Compressed file detected: ") + CopyStillPacked }));
    EXPECT_EQ(testing::readBytes(convert::toPath(packedPath)), packed);
    const auto lines = log.linesWithoutTicks();
    // The emulated machine's own report must reach the log, since the messages do not give its
    // cause.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "xup: cannot unpack this file"), lines.end());
}

} // namespace
} // namespace tessarine::unpack
