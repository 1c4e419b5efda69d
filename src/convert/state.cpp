/*
 * Closes held page files, empties the per-guide tables between conversions and works out where a
 * guide's PageSet folder lies.
 */
#include "state.h"

#include "paths.h"

#include <unistd.h>

namespace tessarine::convert {

void OpenPageFile::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // Forgetting the number makes a second call, such as the destructor's, do nothing; otherwise
    // it could close a descriptor since reused elsewhere.
    m_descriptor = -1;
}

void ResetGuideTables(GuideState& guide)
{
    guide.nodeTable.clear();
    guide.PageCount = 0;
    guide.GuideInfoList.clear();
    guide.ButtonRefList.clear();
    guide.LineRefsPresent = false;
    guide.macros.clear();
    guide.warningList.clear();
    guide.sortedWarningCount = 0;
    guide.IndexEntryList.clear();
    // Dropping these rows also closes the page files they still hold.
    guide.pagesWritten.clear();
    guide.guideInfoLimitNoted = false;
    guide.nodeLimitNoted = false;
    guide.pageLimitNoted = false;
    guide.buttonRefLimitNoted = false;
    guide.tagTableLimitNoted = false;
    guide.indexLimitNoted = false;
    guide.anchorLimitNoted = false;
}

Text pageSetFolderNameFor(TextView guidePath)
{
    // The file part "Tools.guide" gives "Tools_HTML".
    return removeAll(filePart(guidePath), u".guide") + u"_HTML";
}

Text pageSetFolderFor(const ProgramState& program, TextView pageSetFolderName)
{
    // A hand-edited configuration file may hold another value than 0 or 1: it counts as 0, so the
    // pages still have a place.
    const Text& base = program.StoreHtmlInTemp == 1 ? program.WorkFolder : program.ProgramFolder;
    return withTrailingSlash(base) + Text(pageSetFolderName);
}

} // namespace tessarine::convert
