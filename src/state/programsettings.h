#pragma once

#include "base/text.h"
#include "state/viewermemory.h"

#include <cstdint>
#include <vector>

// What the program keeps between guides that is no table of a conversion: its folders, the settings
// of the configuration file and the guide of the current run.
namespace tessarine::convert {

// One row of the assign table. folders holds one or more folders, separated by ';'.
struct AssignRow {
    Text name;
    Text folders;

    friend bool operator==(const AssignRow&, const AssignRow&) = default;
};

struct ProgramSettings {
    // Folders, each ending in '/'. ProgramFolder holds the PageSet folders by default; DataFolder
    // holds "guide.css" and the readme (the same folder in the viewer's portable layout).
    Text ProgramFolder;
    Text WorkFolder;
    Text DataFolder;
    // The per-user cache folder: unpacked guides whose packed file lies in a folder that does not
    // take the copy go below it. "" for none; such a copy then cannot be made.
    Text CacheFolder;

    // Settings of the configuration file; "<none>" means a path is not set.
    Text WinUaePath = u"<none>";
    Text KickstartPath = u"<none>";
    std::int32_t ShowWinUaeWindow = 0;
    std::int32_t StoreHtmlInTemp = 0;
    Text LastGuideFolder;
    // The "Assigns" group: Amiga volumes and assigns as guides name them in links ("Help:",
    // "Locale:Help/") and the folders of this machine they stand for.
    std::vector<AssignRow> assigns;
    // Kept in the same file after the five settings: zoom, window place, recent guides.
    ViewerMemory memory;

    std::int32_t RemoveBadChars = 0;

    // The guide of the current run and how it was chosen.
    Text GuidePath;
    bool pathFromCommandLine = false;
    bool pathFromDrop = false;
    bool PowerPackedSource = false;
    bool XpkSource = false;
    Text SourceLabel;
    Text XpkPackerId;
};

// Folder that holds the PageSet of the current guide for the given settings, without trailing '/'.
Text pageSetFolderFor(const ProgramSettings& program, TextView pageSetFolderName);
// The file part of the guide's path with every ".guide" removed, then "_HTML".
Text pageSetFolderNameFor(TextView guidePath);

} // namespace tessarine::convert
