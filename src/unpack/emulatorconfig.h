#pragma once

#include "unpack/unpackresult.h"

#include <filesystem>
#include <string>
#include <string_view>

// The emulator configuration of an XPK hand-off: a template ("config.0") with four placeholders,
// filled into "config.uae" at every attempt.
namespace tessarine::unpack {

// The four placeholders, each a word between two bytes 0xA4, standing as whole values.
inline constexpr std::string_view RomFilePlaceholder = "\xA4"
                                                       "romfile"
                                                       "\xA4";
inline constexpr std::string_view FloppyPlaceholder = "\xA4"
                                                      "floppy"
                                                      "\xA4";
inline constexpr std::string_view Temp1Placeholder = "\xA4"
                                                     "temp1"
                                                     "\xA4";
inline constexpr std::string_view Temp2Placeholder = "\xA4"
                                                     "temp2"
                                                     "\xA4";

// The template, byte for byte: single-byte text, CR LF after every line, first line
// "config_description=XPK Unpacker for Tesv". It sets up an A500-like OCS machine with a 68040, no
// GUI, one floppy drive holding the boot disk, and the work folder mounted read-write as the
// bootable volume TEMP:.
std::string emulatorConfigTemplate();

// What replaces the placeholders, as bytes. Paths are the file system's own bytes (UTF-8 here),
// not Windows-1252, so the emulator finds a folder or ROM whose name has non-ASCII letters.
struct EmulatorConfigValues {
    std::string romFile; // the Kickstart setting as stored
    std::string floppy; // WorkFolder + "unpacker.adf"
    std::string temp; // "rw,TEMP:TEMP:" + WorkFolder without its trailing '/' + ",0", for both
};

// Reads the template line by line (guide line rules) and writes every line, with CR LF, to the
// configuration after replacing every romfile, floppy, temp1 and temp2 placeholder in that order.
// A value holding a line break would split its line and is refused (CannotWrite) before anything
// is written.
Result<Done> writeEmulatorConfig(const std::filesystem::path& templatePath,
                                 const std::filesystem::path& configPath, const EmulatorConfigValues& values);

} // namespace tessarine::unpack
