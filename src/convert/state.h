#pragma once

#include "macros.h"
#include "tables.h"
#include "tagtable.h"
#include "text.h"
#include "viewermemory.h"

#include <cstdint>
#include <string>
#include <vector>

// The program-wide values and the tables of the guide being converted. Both are plain structs passed
// explicitly, so two conversions in one process share only what the program shares on purpose: the
// TagTable with its macro rows, the folders and the settings.
namespace tessarine::convert {

// One row of the assign table. folders holds one or more folders, separated by ';'.
struct AssignRow {
    Text name;
    Text folders;

    friend bool operator==(const AssignRow&, const AssignRow&) = default;
};

struct ProgramState {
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

    TagTable tagTable;
};

// One row of the index work file's entries: the sort key (the label) and the whole line.
struct IndexEntry {
    Text key;
    Text line;
};

// A page the main pass created as a regular file, which reads back.
// A page's file that the main pass leaves open, for reading and writing, to the pass after it; closed
// when dropped.
class OpenPageFile {
public:
    OpenPageFile() = default;
    explicit OpenPageFile(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~OpenPageFile() { close(); }
    OpenPageFile(const OpenPageFile&) = delete;
    OpenPageFile& operator=(const OpenPageFile&) = delete;
    OpenPageFile(OpenPageFile&& other) noexcept
        : m_descriptor(other.release())
    {
    }
    OpenPageFile& operator=(OpenPageFile&& other) noexcept
    {
        if (this != &other) {
            close();
            m_descriptor = other.release();
        }
        return *this;
    }

    // The descriptor, which the caller then closes; -1 when none is held.
    int release()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }
    void close();

private:
    int m_descriptor = -1;
};

struct WrittenPage {
    Text fileName;
    // Set when the page was written whole and its button lines were kept: then `size` is its size
    // and `buttonLines` every line of it that holds a button marker, in page order, each as written
    // (Windows-1252, ended by CR LF).
    bool buttonLinesKept = false;
    std::uint64_t size = 0;
    std::string buttonLines;
    // With the kept lines, as long as open descriptors are to spare: the page's file.
    OpenPageFile file;
};

struct GuideState {
    NodeTable nodeTable;
    std::int32_t PageCount = 0;
    Text FirstPageName;
    Text PageSetFolderName;
    // Full path of the PageSet folder of the last run, without trailing '/'.
    Text pageSetFolder;

    WarningList warningList;
    // The figure the status bar shows: the warning count right after the sort.
    std::int32_t sortedWarningCount = 0;
    std::vector<Text> GuideInfoList;

    std::vector<Text> ButtonRefList;
    bool LineRefsPresent = false;
    GuideMacros macros;

    std::vector<IndexEntry> IndexEntryList;
    // The pages this conversion created as regular files that read back, in the order they were
    // created: the second pass takes them for readable without asking the file system again.
    std::vector<WrittenPage> pagesWritten;

    // Limits met in this conversion; each is reported once.
    bool guideInfoLimitNoted = false;
    bool nodeLimitNoted = false;
    bool pageLimitNoted = false;
    bool buttonRefLimitNoted = false;
    bool tagTableLimitNoted = false;
    bool indexLimitNoted = false;
    bool anchorLimitNoted = false;

    [[nodiscard]] std::int32_t NodeCount() const { return nodeTable.NodeCount(); }
};

// Empties every per-guide table before a conversion. The TagTable is left alone on purpose: macro
// rows of earlier guides stay for the whole program run.
void ResetGuideTables(GuideState& guide);

// Folder that holds the PageSet of the current guide for the given settings, without trailing '/'.
Text pageSetFolderFor(const ProgramState& program, TextView pageSetFolderName);
// The file part of the guide's path with every ".guide" removed, then "_HTML".
Text pageSetFolderNameFor(TextView guidePath);

} // namespace tessarine::convert
