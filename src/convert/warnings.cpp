/*
 * Puts a warning into the guide's list the first time one of its tables runs full, and names the
 * current page for other warnings. noteLimitReached() looks up the flag of the given limit in the
 * guide state, and only when it is still unset sets it and adds the text from limitText(). A new
 * kind of limit therefore needs a flag and a text, one case in each switch.
 */
#include "convert/warnings.h"

#include "state/programinfo.h"

namespace tessarine::convert {

namespace {

// Gives a reference, so the caller tests and sets the guide's own flag through it.
bool& notedFlag(GuideState& guide, LimitKind kind)
{
    switch (kind) {
    case LimitKind::NodeTable:
        return guide.nodeLimitNoted;
    case LimitKind::Pages:
        return guide.pageLimitNoted;
    case LimitKind::GuideInfoList:
        return guide.guideInfoLimitNoted;
    case LimitKind::ButtonRefList:
        return guide.buttonRefLimitNoted;
    case LimitKind::TagTable:
        return guide.tagTableLimitNoted;
    case LimitKind::IndexEntryList:
        return guide.indexLimitNoted;
    case LimitKind::AnchorLineList:
        return guide.anchorLimitNoted;
    }
    return guide.nodeLimitNoted;
}

// Lists with slots 0 to N hold N + 1 rows, so 20000 for the guide information is reported as
// 20001. The node table leaves row 0 empty and pages are a plain count, so those two numbers are
// shown as they are.
Text limitText(LimitKind kind)
{
    const Text prefix = Text(ApplicationName) + u" reached a limit: ";
    switch (kind) {
    case LimitKind::NodeTable:
        return prefix + u"the node table holds " + decimal(capacity::NodeTable)
            + u" nodes; links to later nodes are not resolved";
    case LimitKind::Pages:
        return prefix + decimal(capacity::MaxPages) + u" pages were written; later nodes are not converted";
    case LimitKind::GuideInfoList:
        return prefix + u"the guide information holds " + decimal(capacity::GuideInfoList + 1)
            + u" lines; later lines are not kept";
    case LimitKind::ButtonRefList:
        return prefix + u"the line reference list holds " + decimal(capacity::ButtonRefList + 1)
            + u" rows; later links to lines get no anchor";
    case LimitKind::TagTable:
        return prefix + u"the tag table holds " + decimal(capacity::TagTable + 1)
            + u" rows; later macros are not registered";
    case LimitKind::IndexEntryList:
        return prefix + u"the index holds " + decimal(capacity::IndexEntryList + 1)
            + u" entries; later buttons are not listed";
    case LimitKind::AnchorLineList:
        return prefix + u"a page can take " + decimal(capacity::AnchorLineList + 1)
            + u" line anchors; later ones are not placed";
    }
    return prefix;
}

} // namespace

void noteLimitReached(GuideState& guide, LimitKind kind)
{
    bool& noted = notedFlag(guide, kind);
    if (noted)
        return;
    // Stays set even if the warning list is full and drops the entry, so the note is not tried
    // again.
    noted = true;
    guide.warningList.add(limitText(kind));
}

Text currentPageFileName(const GuideState& guide)
{
    return fourDigits(guide.PageCount) + u".html";
}

} // namespace tessarine::convert
