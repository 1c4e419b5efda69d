#pragma once

#include "unpack/packeddata.h"

#include <cstddef>
#include <string>
#include <string_view>

// The boot floppy of an XPK hand-off ("unpacker.adf"), generated rather than carried: an Amiga
// double-density disk image (80 cylinders, 2 heads, 11 sectors of 512 bytes) in the old file system
// (OFS), with a boot block that starts AmigaDOS, and this layout:
//   s/startup-sequence   the boot script
//   c/                   the commands the script uses (Assign, CD, Echo, xup)
//   libs/                xpkmaster.library
//   libs/compressors/    the xpkNAME.library packers
//   devs/                system-configuration
// Only the script is written: the Amiga commands and libraries are not the program's to ship. A
// user who copies them into those folders of the image has a working unpacker disk.
namespace tessarine::unpack {

inline constexpr std::size_t BootDiskBlockSize = 512;
inline constexpr std::size_t BootDiskBlockCount = 1760;
inline constexpr std::size_t BootDiskSize = BootDiskBlockSize * BootDiskBlockCount; // 901120
inline constexpr std::size_t BootDiskRootBlock = 880;
inline constexpr std::string_view BootDiskVolumeName = "XPKUnpacker";

// The boot script (Amiga text, LF line ends): assigns libs: and c: to the floppy, clears the screen,
// prints a seven-line banner, changes to TEMP: and unpacks "temp.guide.xpk" in place with its report
// in "log.txt".
std::string bootDiskStartupSequence();

// The whole image, byte for byte; the same bytes on every call.
Bytes buildBootDiskImage();

// The AmigaDOS hash of a name in a directory block's 72-entry table.
std::size_t amigaNameHash(std::string_view name);

} // namespace tessarine::unpack
