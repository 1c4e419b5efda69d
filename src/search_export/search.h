#pragma once

#include "base/text.h"
#include "convert/guidestate.h"
#include "convert/tables.h"
#include "convert/userinterface.h"

#include <cstdint>
#include <vector>

// Full-text search over the pages of the converted guide. The search reads the PageSet, not the
// guide, one page at a time, and writes its hits into a result page (the SearchPage) that the viewer
// shows in place of the current page.
namespace tessarine::searchexport {

using convert::Text;
using convert::TextView;

// The search term as the viewer's search box hands it over: with Exact on, " " + the text with its
// blanks trimmed + " " (a whole word, case kept); otherwise the trimmed text in lower case.
Text prepareSearchTerm(TextView boxText, bool exact);

struct SearchHit {
    Text pagePath; // PageSet folder + "/" + page file name
    Text line; // the text a reader sees of the line (see readertext.h), blanks trimmed
    Text title; // the page's title as read from its title line
    // The line's place among the page's body lines, counted from 1 after the start-of-data marker.
    std::int32_t lineNumber = 0;
};

// The hits of the last search, slots 0 to 50000. When it is full, further hits are counted but not
// listed.
class SearchHitList {
public:
    static constexpr std::int32_t kSlots = convert::capacity::SearchHitList + 1;

    // False (and nothing stored) when every slot is taken.
    bool add(SearchHit hit);
    void clear() { m_hits.clear(); }
    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(m_hits.size()); }
    [[nodiscard]] const std::vector<SearchHit>& hits() const { return m_hits; }

private:
    std::vector<SearchHit> m_hits;
};

struct SearchRequest {
    Text SearchTerm; // prepared as by prepareSearchTerm
    bool exact = false;
    // Where the SearchPage and its stylesheet copy go. Empty: WorkFolder and "Tessarine_search.html".
    Text pageFolder;
    Text pageName;
};

struct SearchOutcome {
    // Every line that holds the term, also those the SearchHitList had no slot for.
    std::int64_t hitCount = 0;
    // The page the viewer shows (a plain file path), with its Browse buttons disabled. Empty when
    // nothing is to be shown: no hit (the "Info" box has been shown) or the page could not be written
    // (an "Error!" box has said so).
    Text SearchPage;
    // Problems the search went past; the summary line of the SearchPage names them too.
    std::int32_t unreadablePages = 0;
    bool hitListFull = false;
    bool stylesheetMissing = false;
};

// The SearchPage of the viewer: WorkFolder + "Tessarine" + "_search.html".
Text searchPagePath(const convert::ProgramState& program);

// Searches pages 1 to PageCount of guide.pageSetFolder and writes the SearchPage, with the stylesheet
// DataFolder + "guide.css" inlined and copied next to it. Only the lines between a page's data markers
// are tested, and of each only the text a reader sees (see readertext.h): button labels are searched,
// markup never. A line is a hit when that text holds the term as TermMatcher finds it (plain: in any
// letter case; Exact: a whole word, case kept); a line is one hit however often the term occurs.
//
// A page that cannot be read is skipped and counted. Hits beyond the SearchHitList's slots are
// counted, not listed. Both, and a stylesheet that cannot be read, are named in the summary line at the
// top of the SearchPage. When nothing is found, the "Info" box says so and no page is written. A
// SearchPage that cannot be written is reported in an "Error!" box.
SearchOutcome Search(const convert::ProgramState& program, const convert::GuideState& guide,
                     const SearchRequest& request, SearchHitList& hits, convert::UserInterface& ui);

} // namespace tessarine::searchexport
