#pragma once

#include "base/text.h"
#include "convert/macros.h"
#include "convert/tables.h"
#include "convert/tagtable.h"
#include "state/programsettings.h"

#include <cstdint>
#include <string>
#include <vector>

// The program-wide values and the tables of the guide being converted. Both are plain structs passed
// explicitly, so two conversions in one process share only what the program shares on purpose: the
// TagTable with its macro rows, the folders and the settings.
namespace tessarine::convert {

// The program-wide values with the table every conversion of this program run adds to: the TagTable
// keeps its macro rows from one guide to the next.
struct ProgramState : ProgramSettings {
    TagTable tagTable;
};

// One row of the index work file's entries: the sort key (the label) and the whole line.
struct IndexEntry {
    Text key;
    Text line;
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

} // namespace tessarine::convert
