#include "convert/resolution.h"

#include "base/orderedwork.h"
#include "base/paths.h"
#include "convert/pageformat.h"
#include "convert/pagestore.h"
#include "convert/runcontext.h"
#include "convert/warnings.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace tessarine::convert {

namespace {

namespace fs = std::filesystem;

constexpr TextView kLocationHref = u"window.location.href"sv;
// The target starts after "window.location.href='".
constexpr std::size_t kTargetOffset = 22;
constexpr std::size_t kLongestIgnoredPiece = 20;

// Row indices of ButtonRefList by the number of the page their field 1 names, in row order. Built
// once, so each page finds its rows without a walk over the whole list: a guide of 9999 pages and
// 50000 rows would otherwise make half a billion comparisons. Rows naming no page of the PageSet are
// left out, as no page would take them.
using RowsByPage = std::vector<std::vector<std::size_t>>;

RowsByPage groupRowsByPage(const std::vector<Text>& rows, std::size_t pageCount)
{
    RowsByPage groups(pageCount + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t number = page::pageNumberOf(fieldAt(rows[i], u'|', 0));
        if (number != 0 && number <= pageCount)
            groups[number].push_back(i);
    }
    return groups;
}

// The AnchorLineList of page `pageNumber`, sorted. The rows taken are emptied; rows beyond the
// list's capacity are refused and stay, and `full` tells so.
std::vector<std::int32_t> takeAnchorLines(GuideState& guide, const RowsByPage& rowsByPage,
                                          std::size_t pageNumber, bool& full)
{
    std::vector<std::int32_t> anchorLines;
    full = false;
    if (pageNumber >= rowsByPage.size())
        return anchorLines;
    const auto slots = static_cast<std::size_t>(capacity::AnchorLineList) + 1;
    for (const std::size_t row : rowsByPage[pageNumber]) {
        if (anchorLines.size() == slots) {
            full = true;
            break;
        }
        Text& reference = guide.ButtonRefList[row];
        anchorLines.push_back(numericValue32(fieldAt(reference, u'|', 1)));
        reference.clear();
    }
    std::sort(anchorLines.begin(), anchorLines.end());
    return anchorLines;
}

// What the scan of one page found, in page order: the index lines, and the buttons whose
// target page cannot be read (target and line).
struct PageScan {
    std::vector<Text> indexLines;
    std::vector<std::pair<Text, Text>> unreadableTargets;
    // Set for a page too large to keep what its scan finds: it is scanned again where it is reported.
    bool deferred = false;
    // The page's anchors could not be written; kept when the findings are cleared, which a deferred
    // page's scan does line by line.
    std::optional<Error> failure;

    void clear()
    {
        indexLines.clear();
        unreadableTargets.clear();
        deferred = false;
    }
};

// Pages of the PageSet folder found readable, shared by the scanners of both threads. Pages are not
// deleted during the pass, so a page found readable once stays so.
class ReadablePages {
public:
    // The pages the store recorded are known to read back, and are not asked about again.
    ReadablePages(const Text& pageSetFolder, const PageStore& store)
        : m_pageSetFolder(pageSetFolder)
        , m_store(store)
    {
    }

    bool contains(TextView target)
    {
        // Most targets are pages the main pass wrote, known without the lock.
        if (m_store.readsBack(target))
            return true;
        // A name with a slash does not name a file in the PageSet folder.
        if (convert::contains(target, u'/'))
            return false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_pages.find(target) != m_pages.end())
                return true;
        }
        // A regular file (only those are opened: a FIFO or a device of that name is not read) that
        // opens for reading.
        const fs::path path = toPath(m_pageSetFolder + u'/' + Text(target));
        struct stat status { };
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        const std::lock_guard lock(m_mutex);
        m_pages.emplace(target);
        return true;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(TextView text) const { return std::hash<TextView> {}(text); }
    };

    const Text& m_pageSetFolder;
    const PageStore& m_store;
    std::mutex m_mutex;
    std::unordered_set<Text, Hash, std::equal_to<>> m_pages;
};

// Tests the target of every button and keeps every button piece for the index.
class ButtonScanner {
public:
    explicit ButtonScanner(ReadablePages& readablePages)
        : m_readablePages(readablePages)
    {
    }

    // `lineScanned`, when given, is called after each line with what the line held.
    void scanInto(PageScan& scan, std::function<void(PageScan&)> lineScanned = {})
    {
        m_scan = &scan;
        m_lineScanned = std::move(lineScanned);
    }

    void scanLine(TextView line)
    {
        const TextView marker = page::ButtonMarker;
        std::size_t at = findPart(line, marker);
        while (at != TextView::npos) {
            const std::size_t start = at + marker.size();
            const std::size_t next = findPart(line, marker, start);
            scanPiece(line.substr(start, next == TextView::npos ? TextView::npos : next - start), line);
            at = next;
        }
        if (m_lineScanned)
            m_lineScanned(*m_scan);
    }

private:
    void scanPiece(TextView piece, TextView line)
    {
        const TextView cut = fieldAt(piece, u'>', 0);
        if (cut.size() <= kLongestIgnoredPiece)
            return;
        const std::size_t href = findPart(cut, kLocationHref);
        if (href != TextView::npos) {
            const TextView target = fieldAt(fieldAt(textFrom(cut, href + kTargetOffset), u'\'', 0), u'#', 0);
            if (contains(target, u".html"sv) && !m_readablePages.contains(target))
                m_scan->unreadableTargets.emplace_back(Text(target), Text(line));
        }
        Text& indexLine = m_scan->indexLines.emplace_back(cut);
        indexLine += u'>';
    }

    ReadablePages& m_readablePages;
    PageScan* m_scan = nullptr;
    std::function<void(PageScan&)> m_lineScanned;
};

} // namespace

std::optional<Error> runResolutionPass(RunContext& run, PageStore& pages,
                                       const std::function<void(Text)>& listLine)
{
    GuideState& guide = run.guide;
    pages.prepareRewrites();
    const auto pageCount = static_cast<std::size_t>(std::max(guide.PageCount, 0));
    RowsByPage rowsByPage;
    if (guide.LineRefsPresent)
        rowsByPage = groupRowsByPage(guide.ButtonRefList, pageCount);

    std::vector<std::vector<std::int32_t>> anchorLines(pageCount);
    std::vector<bool> anchorListFull(pageCount);
    for (std::size_t i = 0; i < pageCount; ++i) {
        bool full = false;
        anchorLines[i] = takeAnchorLines(guide, rowsByPage, i + 1, full);
        anchorListFull[i] = full;
    }

    // Rewrites page i + 1 with its anchors, handing its button lines to the scanner.
    const auto rewrite = [&](std::size_t i, ButtonScanner& scanner, PageScan& scan, PageSizes sizes) {
        PageStore::Rewrite done = pages.rewrite(
            static_cast<std::int32_t>(i) + 1, anchorLines[i], [&](TextView line) { scanner.scanLine(line); },
            sizes);
        scan.failure = std::move(done.failure);
        return done.taken;
    };
    // Pages are anchored and scanned on two threads, each page on its own; what a scan finds goes to
    // the index and the warnings here, in page order, as one thread would have given it.
    const auto resolve = [&](std::size_t i, ButtonScanner& scanner, PageScan& scan) {
        scan.clear();
        scan.failure.reset();
        scanner.scanInto(scan);
        scan.deferred = !rewrite(i, scanner, scan, PageSizes::HeldAhead);
    };
    const auto reportFindings = [&](PageScan& scan) {
        for (const auto& [target, line] : scan.unreadableTargets) {
            run.ui.showMessage(u"Warning!",
                               u"This guide seems to have some severe resolving problems!\n"
                               u"Pages might be skewed!\nCheck warnings!");
            guide.warningList.add(u"Guide have linking problem/skewed in file: '" + target + u" Debug: "
                                  + line);
        }
        for (Text& indexLine : scan.indexLines)
            listLine(std::move(indexLine));
        scan.clear();
    };
    ReadablePages readablePages(guide.pageSetFolder, pages);
    ButtonScanner largePageScanner(readablePages);
    std::optional<Error> firstFailure;
    const auto report = [&](std::size_t i, PageScan& scan) {
        if (anchorListFull[i])
            noteLimitReached(guide, LimitKind::AnchorLineList);
        if (scan.deferred) {
            largePageScanner.scanInto(scan, reportFindings);
            rewrite(i, largePageScanner, scan, PageSizes::Any);
        }
        if (!firstFailure)
            firstFailure = scan.failure;
        reportFindings(scan);
    };
    forEachInOrderOnTwoThreads<PageScan>(
        pageCount, [&] { return ButtonScanner(readablePages); }, resolve, report);
    return firstFailure;
}

} // namespace tessarine::convert
