/*
 * Checks the emulator configuration in two stages: the built-in template text, then the file that
 * writeEmulatorConfig makes from a template on disk and a set of values. Each test works in its
 * own temporary folder and compares raw bytes or whole lines, so line endings and stray characters
 * count. The template tests fix which keys carry placeholders; the writing tests rely on that to
 * tell lines that must change from lines that must stay.
 */
#include "testsupport.h"
#include "unpack/emulatorconfig.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessarine::unpack {
namespace {

std::vector<std::string> templateLines()
{
    testing::TemporaryFolder folder;
    testing::writeBytes(folder.path() / "config.0", emulatorConfigTemplate());
    return testing::fileLines(folder.path() / "config.0");
}

TEST(EmulatorConfigTemplate, IsCrLfTextWithTheDescriptionFirst)
{
    const std::string text = emulatorConfigTemplate();
    ASSERT_GE(text.size(), 2U);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << "line feed without carriage return at " << i;
        }
        if (text[i] == '\r') {
            // Were the carriage return the last character, text[i + 1] would be the string's
            // terminating null and the check would fail.
            EXPECT_EQ(text[i + 1], '\n') << "carriage return alone at " << i;
        }
    }
    EXPECT_EQ(templateLines().front(), "config_description=XPK Unpacker for Tesv");
}

TEST(EmulatorConfigTemplate, HoldsEachPlaceholderOnceAsAWholeValue)
{
    const auto lines = templateLines();
    const std::pair<const char*, std::string_view> placements[] = {
        { "kickstart_rom_file=", RomFilePlaceholder },
        { "floppy0=", FloppyPlaceholder },
        { "filesystem2=", Temp1Placeholder },
        { "uaehf0=", Temp2Placeholder },
    };
    const std::string text = emulatorConfigTemplate();
    for (const auto& [key, placeholder] : placements) {
        // Whole lines are compared, so a placeholder with anything before or after it in the value
        // is not counted.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(key) + std::string(placeholder)), 1)
            << key;
        // First and last occurrence coincide only if there is no second one, for example in a
        // comment or under another key.
        EXPECT_EQ(text.find(placeholder), text.rfind(placeholder)) << key;
    }
    // The total over the whole text also catches a marker byte outside the four placements listed
    // above.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\xA4'), 8);
}

TEST(EmulatorConfigTemplate, SetsUpTheUnpackingMachine)
{
    const auto lines = templateLines();
    for (const char* setting :
         { "use_gui=no", "nr_floppies=1", "floppy0type=0", "chipset=ocs", "chipset_compatible=A500",
           "cpu_type=68040", "cpu_model=68040", "cpu_speed=max", "chipmem_size=2", "bogomem_size=4",
           "fastmem_size=1", "win32.logfile=false", "win32.map_drives=false" }) {
        // Counting to exactly 1 rejects a repeated key line as well as a missing one.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), setting), 1) << setting;
    }
}

TEST(EmulatorConfig, FillsEveryPlaceholderAndKeepsTheLines)
{
    testing::TemporaryFolder folder;
    const auto templatePath = folder.path() / "config.0";
    const auto configPath = folder.path() / "config.uae";
    testing::writeBytes(templatePath, emulatorConfigTemplate());
    EmulatorConfigValues values;
    // Blanks stay as they are; a non-ASCII path keeps its UTF-8 bytes.
    values.romFile = "/home/ann/My Roms/kick 1.3 \xC3\xA4.rom";
    values.floppy = "/run/user/1000/Tessarine/unpacker.adf";
    // One value serves two placeholders: it is expected under both filesystem2 and uaehf0 below.
    values.temp = "rw,TEMP:TEMP:/run/user/1000/Tessarine,0";
    ASSERT_TRUE(writeEmulatorConfig(templatePath, configPath, values));

    const auto before = testing::fileLines(templatePath);
    const auto after = testing::fileLines(configPath);
    ASSERT_EQ(after.size(), before.size());
    const std::string text = testing::readBytes(configPath);
    // The full placeholders are searched for, not the byte 0xA4 alone, because the UTF-8 form of
    // the letter in the ROM path ends in that same byte.
    for (const std::string_view placeholder :
         { RomFilePlaceholder, FloppyPlaceholder, Temp1Placeholder, Temp2Placeholder })
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (const std::string& expected : { "kickstart_rom_file=" + values.romFile, "floppy0=" + values.floppy,
                                         "filesystem2=" + values.temp, "uaehf0=" + values.temp }) {
        EXPECT_EQ(std::count(after.begin(), after.end(), expected), 1) << expected;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The template's line decides, for the reason above: a filled-in line may contain 0xA4
        // too. Lines without a placeholder must come through byte for byte.
        if (before[i].find('\xA4') == std::string::npos) {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

TEST(EmulatorConfig, RefusesAValueWithALineBreak)
{
    testing::TemporaryFolder folder;
    testing::writeBytes(folder.path() / "config.0", emulatorConfigTemplate());
    // Written as it stands, this value would end its line early and add a use_gui=yes line of its
    // own, against the template's use_gui=no.
    EmulatorConfigValues values { "/roms/kick\nuse_gui=yes", "/w/unpacker.adf", "rw,TEMP:TEMP:/w,0" };
    auto result = writeEmulatorConfig(folder.path() / "config.0", folder.path() / "config.uae", values);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::CannotWrite);
    // A refusal must leave no configuration behind that an emulator could be started with.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config.uae"));
}

} // namespace
} // namespace tessarine::unpack
