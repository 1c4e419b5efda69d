#pragma once

#include "search_export/search.h"
#include "search_export/termmatcher.h"

#include <chrono>

// The SearchPage: a head with the stylesheet inlined, a summary line, and five lines per hit.
namespace tessarine::searchexport {

// The style of a marked hit, in the SearchPage and in a page opened from it: dark text on amber, which
// reads well on the pages' light background and on their buttons alike.
inline constexpr TextView HitMarkStyle = u"background-color:#ffc940;color:#000000";

// The hit line as the SearchPage shows it: HTML text, each match of the term (as TermMatcher finds
// them) in a <mark> of HitMarkStyle. The line keeps its letter case.
Text highlightHitLine(TextView line, const TermMatcher& matcher);
Text highlightHitLine(TextView line, TextView SearchTerm, bool exact);

// The keys of the query a hit's link adds to its page's address: the viewer opens the page at that
// body line (SearchHit::lineNumber) and marks the term there; a browser ignores the query.
inline constexpr TextView HitLineKey = u"line";
inline constexpr TextView HitTermKey = u"term";
inline constexpr TextView HitExactKey = u"exact";

// "?line=N&term=T&exact=0|1", the term (its blanks trimmed under Exact) percent-encoded as UTF-8.
Text hitQuery(std::int32_t lineNumber, TextView SearchTerm, bool exact);

// The link text of a hit: its page title without the leading guide file name and the " - " after it,
// blanks trimmed.
Text nodeTitleOfHit(TextView title, TextView guideFileName);

// A page path as the target of a link in the SearchPage. Bytes that would end the attribute or change
// what the address means (quotes, '#', '?', '%', blanks, non-ASCII) are percent-encoded, so a guide
// named "Bob's Tips.guide" still links to its pages.
Text pageLinkTarget(TextView pagePath);

// Text for the body of a page: "&", "<" and ">" escaped.
Text htmlText(TextView text);

struct SearchPageContent {
    TextView SearchTerm;
    bool exact = false;
    TextView guideFileName;
    const SearchHitList& hits;
    std::chrono::steady_clock::time_point started;
};

// Writes the SearchPage at `pagePath`, copying DataFolder + "guide.css" into `pageFolder` first. False
// when the page could not be created or written. A stylesheet that cannot be read sets
// outcome.stylesheetMissing; the page is then written without its style. The summary line names every
// problem the outcome records.
bool writeSearchPage(const convert::ProgramState& program, TextView pageFolder, TextView pagePath,
                     const SearchPageContent& content, SearchOutcome& outcome);

} // namespace tessarine::searchexport
