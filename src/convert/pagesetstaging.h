#pragma once

#include "base/text.h"

// A conversion that may be stopped half-way writes its pages into a staging folder beside the PageSet
// folder and puts them in its place only once every page and the index are written. Until then the
// PageSet folder is what the last finished conversion left, so the viewer can go on showing it, and a
// stopped or failed run leaves nothing half-written behind.
namespace tessarine::convert {

class PageSetStaging {
public:
    PageSetStaging() = default;
    // Removes the staging folder and everything in it, unless it was committed.
    ~PageSetStaging();
    PageSetStaging(const PageSetStaging&) = delete;
    PageSetStaging& operator=(const PageSetStaging&) = delete;

    // Creates an empty staging folder in the folder that holds `pageSetFolder` (same file system, so
    // the pages can be put in place by renaming). False when it cannot be created, for instance when
    // that folder does not exist or cannot be written, or when the PageSet folder is a symbolic link or
    // something other than a folder.
    [[nodiscard]] bool begin(TextView pageSetFolder);
    // The staging folder, without trailing '/'; empty before begin().
    [[nodiscard]] const Text& folder() const { return m_staging; }

    // Puts the staged pages in place of the PageSet folder. What the old folder holds besides pages
    // ("*.html" in any letter case) and what the run wrote anew, such as an exported text, is moved
    // into the staged folder first, so it is kept; the old pages go. On Linux the two folders are
    // exchanged in one step, so the PageSet folder always exists, old or new. False, with the old
    // folder in place, when the pages could not be put there; the staging folder is then removed.
    [[nodiscard]] bool commit();

private:
    Text m_target;
    Text m_staging;
};

} // namespace tessarine::convert
