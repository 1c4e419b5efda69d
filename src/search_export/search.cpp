#include "search.h"

#include "linecleanup.h"
#include "linereader.h"
#include "pageformat.h"
#include "paths.h"
#include "programinfo.h"
#include "searchpage.h"

#include <chrono>

namespace tessarine::searchexport {

namespace {

using convert::Text;
using convert::TextView;
namespace page = convert::page;

constexpr TextView kTitleOpen = u"<title>";

Text titleFromLine(TextView line)
{
    Text title(line);
    convert::replaceAll(title, u"\"\"", u"\"");
    convert::replaceAll(title, kTitleOpen, u"");
    convert::replaceAll(title, u"</title>", u"");
    return title;
}

// Reads one page and adds its hits. `cleaned` and `lowered` are buffers kept across pages and lines.
void searchPage(convert::LineReader& reader, const Text& pagePath, TextView lowerTerm,
                SearchHitList& hits, SearchOutcome& outcome, Text& line, Text& cleaned, Text& lowered)
{
    // The data flag and the title start afresh on each page, so a page cut short (no end marker)
    // cannot turn the head of the next page into hits or lend it its title.
    bool inData = false;
    Text title;
    do {
        reader.readLine(line);
        cleanUpSearchTags(line, cleaned);
        if (convert::startsWith(cleaned, kTitleOpen))
            title = titleFromLine(cleaned);
        if (cleaned == page::StartDataMarker) {
            inData = true;
        } else if (cleaned == page::EndDataMarker) {
            return;
        } else if (inData && !lowerTerm.empty()) {
            lowered.assign(cleaned);
            convert::lowerInPlace(lowered);
            if (lowered.find(lowerTerm) == Text::npos)
                continue;
            ++outcome.hitCount;
            if (!hits.add({pagePath, Text(convert::trimBlanks(cleaned)), title}))
                outcome.hitListFull = true;
        }
    } while (!reader.atEnd());
}

} // namespace

Text prepareSearchTerm(TextView boxText, bool exact)
{
    const TextView trimmed = convert::trimBlanks(boxText);
    if (exact)
        return u" " + Text(trimmed) + u" ";
    return convert::toLower(trimmed);
}

bool SearchHitList::add(SearchHit hit)
{
    if (count() >= kSlots)
        return false;
    m_hits.push_back(std::move(hit));
    return true;
}

Text searchPagePath(const convert::ProgramState& program)
{
    return convert::withTrailingSlash(program.WorkFolder) + convert::ApplicationName + u"_search.html";
}

SearchOutcome Search(const convert::ProgramState& program, const convert::GuideState& guide,
                     const SearchRequest& request, SearchHitList& hits, convert::UserInterface& ui)
{
    SearchOutcome outcome;
    hits.clear();
    const auto started = std::chrono::steady_clock::now();

    const Text lowerTerm = convert::toLower(request.SearchTerm);
    convert::LineReader reader;
    Text line;
    Text cleaned;
    Text lowered;
    for (std::int32_t number = 1; number <= guide.PageCount; ++number) {
        const Text pagePath = guide.pageSetFolder + u'/' + page::pageFileName(number);
        if (!reader.open(convert::toPath(pagePath))) {
            ++outcome.unreadablePages;
            continue;
        }
        searchPage(reader, pagePath, lowerTerm, hits, outcome, line, cleaned, lowered);
        reader.close();
    }

    if (outcome.hitCount == 0) {
        Text text = u"No hits for the word: " + request.SearchTerm;
        if (outcome.unreadablePages > 0)
            text += u"\n\n" + convert::decimal(outcome.unreadablePages) + u" of "
                + convert::decimal(guide.PageCount) + u" pages could not be read.";
        ui.showMessage(u"Info", text);
        return outcome;
    }

    const Text folder = request.pageFolder.empty() ? convert::withTrailingSlash(program.WorkFolder)
                                                   : convert::withTrailingSlash(request.pageFolder);
    const Text pagePath
        = folder + (request.pageName.empty() ? Text(convert::ApplicationName) + u"_search.html" : request.pageName);
    const SearchPageContent content{request.SearchTerm, request.exact, convert::filePart(program.GuidePath), hits,
                                    started};
    if (!writeSearchPage(program, folder, pagePath, content, outcome)) {
        ui.showMessage(u"Error!", u"The search found " + convert::decimal(outcome.hitCount)
                                      + u" hits, but the page of results could not be written:\n" + pagePath);
        return outcome;
    }
    outcome.SearchPage = pagePath;
    return outcome;
}

} // namespace tessarine::searchexport
