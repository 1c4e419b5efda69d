#pragma once

#include "tagtable.h"
#include "text.h"

#include <cstdint>
#include <vector>

// The per-line clean-ups of the search and the text export. Both run on every line of every page, so
// they write into buffers the caller reuses and allocate only when a line grows past its buffer.
namespace tessarine::searchexport {

using convert::Text;
using convert::TextView;

// The search's tag clean-up: each of "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<pre>", "</pre>",
// "<font color=white>" and "</font>" becomes one blank, with the result of replacing them one after
// the other in that order (so "<font<b>color=white>" becomes one blank, as the blank left by "<b>"
// completes the font tag). Other markup stays. `cleaned` is overwritten.
void cleanUpSearchTags(TextView line, Text& cleaned);

// Strips from a page line the HTML the conversion added, for the plain-text export: the HTML of every
// TagTable row, the button marker, the button and alert markup, the page targets of buttons
// ("0001.html'\"" up to the guide's PageCount) and plain links, in a fixed order of fifteen steps.
class ExportLineCleaner {
public:
    ExportLineCleaner(const convert::TagTable& tagTable, std::int32_t PageCount);

    void clean(Text& line) const;

private:
    void removePageTargets(Text& line) const;

    std::vector<Text> m_tagHtml;
    std::int32_t m_pageCount;
};

} // namespace tessarine::searchexport
