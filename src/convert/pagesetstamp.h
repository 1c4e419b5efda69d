#pragma once

#include "base/text.h"

#include <cstdint>
#include <optional>
#include <vector>

// A PageSet folder's note of the guide it was converted from. It answers two questions: whose pages
// a folder holds, so that a guide with the same file name from another folder gets a folder of its
// own instead of overwriting the first one's pages; and whether the pages are still the
// ones the guide would give today, so that a guide reached again through a link is shown without
// being converted again.
namespace tessarine::convert {

struct ProgramState;
struct GuideState;

// The note's file name inside the PageSet folder. The leading dot keeps it out of a file manager's
// view of the pages.
inline constexpr char16_t PageSetStampName[] = u".tessarine-pageset";

// A guide file as it stands on disk.
struct GuideFileIdentity {
    // Absolute, with symbolic links resolved, so two ways of naming one file are one guide.
    Text path;
    std::uint64_t size = 0;
    // The modification time in the file system clock's own units.
    std::int64_t modified = 0;

    friend bool operator==(const GuideFileIdentity&, const GuideFileIdentity&) = default;
};

struct PageSetStamp {
    GuideFileIdentity source;
    // The program that converted the pages; see converterIdentity().
    Text converter;
    std::int32_t RemoveBadChars = 0;
    // False while the run is under way: a run that stopped half-way leaves pages nobody may reuse.
    bool complete = false;

    // What the run left in the GuideState, for showing the pages again without converting.
    std::int32_t PageCount = 0;
    Text FirstPageName;
    // NodeTable rows 1..NodeCount as the table holds them ("key|0001.html").
    std::vector<Text> nodeRows;
    std::vector<Text> warnings;
    std::int32_t sortedWarningCount = 0;
    std::vector<Text> GuideInfoList;
};

// nullopt when the path names no readable regular file.
std::optional<GuideFileIdentity> identifyGuideFile(TextView path);

// The running program's executable: its path, size and modification time. Any rebuild changes it,
// so pages are never reused across two builds that might convert differently.
Text converterIdentity();

// nullopt when the folder holds no note or one this program cannot read. The owner-only form reads
// no further than the source path.
std::optional<PageSetStamp> readPageSetStamp(TextView pageSetFolder);
std::optional<Text> readPageSetOwner(TextView pageSetFolder);
// False when the note cannot be written; the pages are then simply never reused.
bool writePageSetStamp(TextView pageSetFolder, const PageSetStamp& stamp);

// The PageSetFolderName for the guide at guidePath: pageSetFolderNameFor(guidePath) when no other
// guide's note claims that folder, else the first of that name + "_2", "_3", ... that is free or
// this guide's own. A folder without a note (written before notes existed, or by hand) is free, so
// the first guide of a name keeps the plain name. Both places a run touches are checked: the folder
// next to the program, whose old pages every run clears, and the one under the work folder when
// pages are stored there.
Text choosePageSetFolderName(const ProgramState& program, TextView guidePath);

// The note for the run that has just filled guide from program.GuidePath.
PageSetStamp stampOfRun(const ProgramState& program, const GuideState& guide, bool complete);

// True when the note belongs to a complete run of this program over the guide at guidePath as it
// stands now, with the same RemoveBadChars setting.
bool isStampCurrent(const PageSetStamp& stamp, const ProgramState& program, TextView guidePath);

// Fills guide as the run that wrote the note left it, for the PageSet in pageSetFolder (full path,
// no trailing '/'); false, with guide emptied, when the note's tables do not fit together.
bool restoreGuideState(const PageSetStamp& stamp, GuideState& guide, TextView pageSetFolderName,
                       TextView pageSetFolder);

} // namespace tessarine::convert
