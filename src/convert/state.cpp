#include "state.h"

#include "paths.h"

#include <unistd.h>

namespace tessarine::convert {

void OpenPageFile::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void ResetGuideTables(GuideState& guide)
{
    guide.nodeTable.clear();
    guide.PageCount = 0;
    guide.GuideInfoList.clear();
    guide.ButtonRefList.clear();
    guide.LineRefsPresent = false;
    guide.PendingLineNumber.clear();
    // The original kept the link state program-wide, where a label left by a line that was dropped
    // mid-way could stop the first link of the next guide from converting.
    guide.linkState = LinkState();
    guide.warningList.clear();
    guide.sortedWarningCount = 0;
    guide.IndexEntryList.clear();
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
    return removeAll(filePart(guidePath), u".guide") + u"_HTML";
}

Text pageSetFolderFor(const ProgramState& program, TextView pageSetFolderName)
{
    // A value other than 0 and 1 selects no place in the original; it is taken as 0 here.
    const Text& base = program.StoreHtmlInTemp == 1 ? program.WorkFolder : program.ProgramFolder;
    return withTrailingSlash(base) + Text(pageSetFolderName);
}

} // namespace tessarine::convert
