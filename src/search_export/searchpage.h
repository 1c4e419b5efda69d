#pragma once

#include "search.h"

#include <chrono>

// The SearchPage: a head with the stylesheet inlined, a summary line, and five lines per hit.
namespace tessarine::searchexport {

// The hit line as the SearchPage shows it: lower-cased, with the term in a yellow font. With Exact on,
// only a term with a blank on each side is marked, and at the start and the end of the line a term
// with a blank on its inner side. A term typed with capitals under Exact is not marked, since the
// line is lowered and the term is not.
Text highlightHitLine(TextView line, TextView SearchTerm, bool exact);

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
