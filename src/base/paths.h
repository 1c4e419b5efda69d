#pragma once

#include "base/text.h"

#include <filesystem>

// Paths live in the program's state as text, because the conversion rules build and cut them as
// text (file part, folder part, ".guide" removed, lower-cased). They become filesystem paths only at
// the moment a file is touched.
namespace tessarine::convert {

std::filesystem::path toPath(TextView text);
Text fromPath(const std::filesystem::path& path);

// The text after the last '/', or the whole text when it has none.
TextView filePart(TextView path);
// The text up to and including the last '/', or "" when it has none.
TextView folderPart(TextView path);

// Ensures a single trailing '/'.
Text withTrailingSlash(TextView folder);

bool fileExists(TextView path);
std::int64_t fileSize(TextView path);
// Copies, replacing the target; false when the source cannot be read or the target written.
bool copyFileReplacing(TextView from, TextView to);
bool removeFile(TextView path);

} // namespace tessarine::convert
