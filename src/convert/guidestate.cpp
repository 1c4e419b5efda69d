#include "convert/guidestate.h"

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
    guide.macros.clear();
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

} // namespace tessarine::convert
