#pragma once

#include "base/text.h"

#include <optional>

// Where the program keeps its files on Linux. Folders are returned with a trailing '/'.
namespace tessarine::convert {

// Folder of the running executable.
Text executableFolder();

// The folder holding "guide.css": next to the executable (build tree, portable use), then
// ../share/tessarine beside it, then the installed data folder.
Text findDataFolder(TextView executableFolder);

// The viewer's ProgramFolder: the executable's folder when the user can write there, else
// $XDG_DATA_HOME/Tessarine/ (default ~/.local/share/Tessarine/), created on demand, with the data
// files copied in when missing.
Text chooseProgramFolder(TextView executableFolder, TextView dataFolder);

// The per-user work folder: $XDG_RUNTIME_DIR/Tessarine/ when set, else the temporary folder +
// "Tessarine-<uid>/". Not created here.
Text workFolderPath();

// The per-user cache folder: $XDG_CACHE_HOME/Tessarine/ when set, else ~/.cache/Tessarine/, else
// the temporary folder + "Tessarine-cache-<uid>/". Not created here.
Text cacheFolderPath();

// Removes a folder tree without following symbolic links; a link is removed as a link.
void removeTree(TextView folder);

// Creates the work folder with mode 0700. Refuses (nullopt) when the path is a symbolic link, is
// not a folder, or belongs to another user.
std::optional<Text> createPrivateFolder(TextView folder);

// A fresh private folder under the temporary folder for one run of the command-line converter.
std::optional<Text> createTemporaryWorkFolder();

} // namespace tessarine::convert
