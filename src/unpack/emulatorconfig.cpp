/*
 * Supplies the text of the configuration template and fills a template file in to make a
 * configuration. The two steps meet only through the file: writeEmulatorConfig works on whatever
 * stands at templatePath, not on the built-in lines, so changes made to that file carry over. The
 * placeholders in the built-in lines must match the header's constants byte for byte, or they
 * would stay in the output unreplaced.
 */
#include "unpack/emulatorconfig.h"

#include "base/linereader.h"
#include "base/linewriter.h"

#include <array>

namespace tessarine::unpack {

namespace {

// Ordinary defaults of the emulator for everything the hand-off does not care about; the lines
// that matter are the machine, the floppy, the shared folder and the silence of the GUI and log.
constexpr std::array<std::string_view, 68> TemplateLines = {
    "config_description=XPK Unpacker for Tesv",
    "config_hardware=true",
    "config_host=true",
    "config_version=4.4.0",
    "use_gui=no",
    "use_debugger=false",
    "win32.logfile=false",
    "win32.map_drives=false",
    "win32.map_drives_auto=false",
    "win32.map_cd_drives=false",
    "win32.map_net_drives=false",
    "win32.start_minimized=false",
    "win32.start_not_captured=true",
    "win32.middle_mouse=true",
    "win32.notaskbarbutton=false",
    "kickstart_rom_file=\xA4"
    "romfile"
    "\xA4",
    "kickstart_ext_rom_file=",
    "flash_file=",
    "cart_file=",
    "floppy0=\xA4"
    "floppy"
    "\xA4",
    "floppy0type=0",
    "floppy1type=-1",
    "floppy2type=-1",
    "floppy3type=-1",
    "nr_floppies=1",
    "floppy_speed=800",
    "floppy_volume=0",
    "filesystem2=\xA4"
    "temp1"
    "\xA4",
    "uaehf0=\xA4"
    "temp2"
    "\xA4",
    "chipset=ocs",
    "chipset_compatible=A500",
    "ntsc=false",
    "collision_level=playfields",
    "immediate_blits=false",
    "cpu_type=68040",
    "cpu_model=68040",
    "fpu_model=68040",
    "cpu_speed=max",
    "cpu_compatible=false",
    "cpu_24bit_addressing=false",
    "chipmem_size=2",
    "bogomem_size=4",
    "fastmem_size=1",
    "z3mem_size=0",
    "gfx_display=0",
    "gfx_framerate=1",
    "gfx_width=720",
    "gfx_height=568",
    "gfx_width_windowed=720",
    "gfx_height_windowed=568",
    "gfx_fullscreen_amiga=false",
    "gfx_fullscreen_picasso=false",
    "gfx_center_horizontal=simple",
    "gfx_center_vertical=simple",
    "gfx_colour_mode=32bit",
    "gfx_linemode=double",
    "gfx_vsync=false",
    "show_leds=false",
    "sound_output=none",
    "sound_channels=stereo",
    "sound_frequency=44100",
    "joyport0=mouse",
    "joyport1=kbd1",
    "input.config=0",
    "input.joymouse_speed_analog=100",
    "input.autofire_linecnt=600",
    "serial_on_demand=false",
    "parallel_on_demand=false",
};

// Works from left to right in place. The searched text must not be empty, since an empty one is
// found at every position and the loop would not end.
void replaceAllBytes(std::string& text, std::string_view from, std::string_view to)
{
    std::size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        // The search resumes behind the inserted text, so a value that contains the placeholder is
        // not expanded again. In "floppy0=" plus placeholder the match is at 8; a value of 20
        // bytes moves the position to 28.
        position += to.size();
    }
}

bool holdsLineBreak(std::string_view value)
{
    // The length 3 is given because a string_view made from the bare literal would stop at the
    // zero byte and leave it out of the set.
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

std::string emulatorConfigTemplate()
{
    std::string text;
    // The count in the array's type has to follow its list: spare elements would be empty views
    // and come out as blank lines.
    for (const std::string_view line : TemplateLines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

Result<Done> writeEmulatorConfig(const std::filesystem::path& templatePath,
                                 const std::filesystem::path& configPath, const EmulatorConfigValues& values)
{
    if (holdsLineBreak(values.romFile) || holdsLineBreak(values.floppy) || holdsLineBreak(values.temp))
        return Error { ErrorCode::CannotWrite, "a path for the emulator configuration holds a line break",
                       configPath };
    // The template is opened before the configuration is created, so a template that cannot be
    // opened leaves an existing configuration as it was.
    convert::LineReader reader;
    if (!reader.open(templatePath))
        return Error { ErrorCode::CannotRead, "cannot open the configuration template", templatePath };
    convert::LineWriter writer;
    if (!writer.open(configPath))
        return Error { ErrorCode::CannotWrite, "cannot create the emulator configuration", configPath };
    std::string line;
    do {
        // Lines are handled as bytes because a lone 0xA4 is not valid UTF-8, and the placeholders
        // are compared byte by byte.
        reader.readBytes(line);
        replaceAllBytes(line, RomFilePlaceholder, values.romFile);
        replaceAllBytes(line, FloppyPlaceholder, values.floppy);
        replaceAllBytes(line, Temp1Placeholder, values.temp);
        // Both folder placeholders take the same value, so the two mount lines of the template
        // describe one folder.
        replaceAllBytes(line, Temp2Placeholder, values.temp);
        writer.writeBytesLine(line);
    } while (!reader.atEnd());
    // The loop does not check single writes, so success is reported only once close has succeeded.
    if (!writer.close())
        return Error { ErrorCode::CannotWrite, "write error", configPath };
    return Done {};
}

} // namespace tessarine::unpack
