/*
 * Empties one guide's tables and counters before the next conversion; the page and folder names
 * stay, as ConvertGuide sets them itself.
 */
#include "convert/guidestate.h"

namespace tessarine::convert {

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
    // Cleared so that a limit met in the new guide is reported again.
    guide.guideInfoLimitNoted = false;
    guide.nodeLimitNoted = false;
    guide.pageLimitNoted = false;
    guide.buttonRefLimitNoted = false;
    guide.tagTableLimitNoted = false;
    guide.indexLimitNoted = false;
    guide.anchorLimitNoted = false;
}

} // namespace tessarine::convert
