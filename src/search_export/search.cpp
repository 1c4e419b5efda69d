#include "search_export/search.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/orderedwork.h"
#include "base/paths.h"
#include "convert/pageformat.h"
#include "search_export/linecleanup.h"
#include "search_export/pagebytes.h"
#include "search_export/readertext.h"
#include "search_export/searchpage.h"
#include "search_export/termmatcher.h"
#include "state/programinfo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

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

// What the search found on one page.
struct PageHits {
    bool unreadable = false;
    // Every line holding the term; only those in `hits` were decoded (see PageScanner::scan).
    std::int64_t hitCount = 0;
    std::vector<SearchHit> hits;
};

// Reads the pages line by line into buffers kept for the whole search; only hits and titles are
// decoded.
class PageScanner {
public:
    PageScanner(TextView SearchTerm, bool exact)
        : m_matcher(SearchTerm, exact)
        , m_startMarker(convert::encodeCp1252(page::StartDataMarker))
        , m_endMarker(convert::encodeCp1252(page::EndDataMarker))
    {
    }

    // Every hit is counted; the first `keepAtMost` are decoded and kept.
    void scan(const Text& pagePath, std::size_t keepAtMost, PageHits& found)
    {
        found.unreadable = false;
        found.hitCount = 0;
        found.hits.clear();
        if (!m_reader.open(convert::toPath(pagePath))) {
            found.unreadable = true;
            return;
        }
        scanLines(pagePath, keepAtMost, found);
        m_reader.close();
    }

private:
    void scanLines(const Text& pagePath, std::size_t keepAtMost, PageHits& found)
    {
        // The data flag and the title start afresh on each page, so a page cut short (no end marker)
        // cannot turn the head of the next page into hits or lend it its title.
        bool inData = false;
        std::int32_t lineNumber = 0;
        Text title;
        do {
            m_reader.readBytes(m_line);
            if (!inData) {
                if (m_line.starts_with("<title>")) {
                    cleanUpSearchTags(m_line, m_cleaned);
                    title = titleFromLine(convert::decodeCp1252(m_cleaned));
                }
                inData = m_line == m_startMarker;
                continue;
            }
            if (m_line == m_endMarker)
                return;
            ++lineNumber;
            if (!m_matcher.canMatch())
                continue;
            const std::string_view seen = readerText(m_line, m_readerText);
            if (!m_matcher.holds(seen))
                continue;
            ++found.hitCount;
            if (found.hits.size() == keepAtMost)
                continue;
            const Text line = convert::decodeCp1252(seen);
            found.hits.push_back({ pagePath, Text(convert::trimBlanks(line)), title, lineNumber });
        } while (!m_reader.atEnd());
    }

    TermMatcher m_matcher;
    const std::string m_startMarker;
    const std::string m_endMarker;
    std::string m_line;
    std::string m_cleaned;
    std::string m_readerText;
    convert::LineReader m_reader;
};

Text defaultSearchPageName()
{
    return Text(convert::ApplicationName) + u"_search.html";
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
    return convert::withTrailingSlash(program.WorkFolder) + defaultSearchPageName();
}

SearchOutcome Search(const convert::ProgramState& program, const convert::GuideState& guide,
                     const SearchRequest& request, SearchHitList& hits, convert::UserInterface& ui)
{
    SearchOutcome outcome;
    hits.clear();
    const auto started = std::chrono::steady_clock::now();

    // Pages are read on two threads and what they hold is listed here in page order. A page read
    // ahead keeps only so many hits (none once the list is full), so memory stays bounded; a page
    // that kept fewer than the list can still take is read again here, keeping what fits.
    constexpr std::size_t kHitsKeptAhead = 4096;
    std::atomic<bool> listFull = false;
    const auto pagePathOf = [&](std::size_t i) {
        return guide.pageSetFolder + u'/' + page::pageFileName(static_cast<std::int32_t>(i) + 1);
    };
    const auto scanPage = [&](std::size_t i, PageScanner& scanner, PageHits& found) {
        scanner.scan(pagePathOf(i), listFull.load(std::memory_order_relaxed) ? 0 : kHitsKeptAhead, found);
    };
    PageScanner rescanner(request.SearchTerm, request.exact);
    const auto listPage = [&](std::size_t i, PageHits& found) {
        const auto room = static_cast<std::size_t>(SearchHitList::kSlots - hits.count());
        if (!found.unreadable && found.hits.size() < static_cast<std::size_t>(found.hitCount)
            && found.hits.size() < room)
            rescanner.scan(pagePathOf(i), room, found);
        if (found.unreadable) {
            ++outcome.unreadablePages;
            return;
        }
        outcome.hitCount += found.hitCount;
        // Hits not kept found the list full.
        if (found.hitCount > static_cast<std::int64_t>(found.hits.size()))
            outcome.hitListFull = true;
        for (SearchHit& hit : found.hits) {
            if (!hits.add(std::move(hit)))
                outcome.hitListFull = true;
        }
        if (hits.count() == SearchHitList::kSlots)
            listFull = true;
    };
    const auto pageCount = static_cast<std::size_t>(std::max(guide.PageCount, 0));
    convert::forEachInOrderOnTwoThreads<PageHits>(
        pageCount, [&] { return PageScanner(request.SearchTerm, request.exact); }, scanPage, listPage);

    if (outcome.hitCount == 0) {
        Text text = u"No hits for the word: " + request.SearchTerm;
        if (outcome.unreadablePages > 0)
            text += u"\n\n" + convert::decimal(outcome.unreadablePages) + u" of "
                + convert::decimal(guide.PageCount) + u" pages could not be read.";
        ui.showMessage(u"Info", text);
        return outcome;
    }

    const Text folder
        = convert::withTrailingSlash(request.pageFolder.empty() ? program.WorkFolder : request.pageFolder);
    const Text pagePath = folder + (request.pageName.empty() ? defaultSearchPageName() : request.pageName);
    const SearchPageContent content { request.SearchTerm, request.exact, convert::filePart(program.GuidePath),
                                      hits, started };
    if (!writeSearchPage(program, folder, pagePath, content, outcome)) {
        ui.showMessage(u"Error!",
                       u"The search found " + convert::decimal(outcome.hitCount)
                           + u" hits, but the page of results could not be written:\n" + pagePath);
        return outcome;
    }
    outcome.SearchPage = pagePath;
    return outcome;
}

} // namespace tessarine::searchexport
