#pragma once

#include "base/text.h"

// Where unpacked guides and the work files of an unpacking go. Paths are program text (see
// convert/paths.h); folders end in '/'.
namespace tessarine::unpack {

// PowerPacker work copy: WorkFolder + the file part of the guide's path.
convert::Text powerPackerWorkCopyPath(convert::TextView workFolder, convert::TextView guidePath);
// PowerPacker tool output: WorkFolder + the lower-cased file part + ".unpacked".
convert::Text powerPackerToolOutputPath(convert::TextView workFolder, convert::TextView guidePath);

// A ".pp" name: the lower-cased file part contains ".pp" anywhere.
bool isPowerPackerName(convert::TextView guidePath);

// The unpacked copy of a PowerPacker guide, next to it.
// ".pp" names lose a ".pp" ending and then a ".guide" ending (letter case aside), nothing else, and
// get "_unpacked.guide": tool.guide.pp gives tool_unpacked.guide, readme.pp readme_unpacked.guide and
// test_C1.pp test_C1_unpacked.guide, so short names in one folder keep copies of their own.
// Other names are lower-cased and have every ".guide" replaced by "_unpacked.guide". Only the file
// part is lower-cased: the folder keeps its case, because on a case-sensitive file system a
// lower-cased folder is another folder or none.
convert::Text powerPackerUnpackedPath(convert::TextView guidePath);

// The unpacked name of an XPK guide: every ".xpk" removed (case-sensitive), lower-cased, every
// ".guide" removed, lower-cased, + "_unpacked.guide". Tool.guide.xpk gives tool_unpacked.guide,
// README.XPK gives readme.xpk_unpacked.guide.
convert::Text xpkUnpackedName(convert::TextView fileName);
// The folder of the guide's path + xpkUnpackedName of its file part.
convert::Text xpkUnpackedPath(convert::TextView guidePath);

// The unpacked copy never replaces the packed file. When `candidate` names the packed file itself
// (the same text, or the same file on disk, as on a case-insensitive file system), the copy is named
// by appending "_unpacked.guide" to the candidate instead: a packed "readme" unpacks to
// "readme_unpacked.guide".
convert::Text distinctFromPackedFile(convert::TextView candidate, convert::TextView packedPath);

// The same text, or two names of one existing file.
bool namesSameFile(convert::TextView a, convert::TextView b);

} // namespace tessarine::unpack
