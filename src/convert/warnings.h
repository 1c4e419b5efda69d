#pragma once

#include "convert/guidestate.h"

namespace tessarine::convert {

// Tables whose capacity a guide can exhaust. Each limit is reported once per conversion.
enum class LimitKind {
    NodeTable,
    Pages,
    GuideInfoList,
    ButtonRefList,
    TagTable,
    IndexEntryList,
    AnchorLineList,
};

void noteLimitReached(GuideState& guide, LimitKind kind);

// "NNNN.html" of the page being written, for the texts of the warnings.
Text currentPageFileName(const GuideState& guide);

} // namespace tessarine::convert
