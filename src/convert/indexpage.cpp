#include "convert/indexpage.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/orderedwork.h"
#include "base/paths.h"
#include "base/scan.h"
#include "convert/guidestate.h"
#include "convert/pageformat.h"
#include "convert/pagewriter.h"
#include "convert/warnings.h"
#include "state/programinfo.h"

#include <algorithm>

namespace tessarine::convert {

namespace {

constexpr TextView kLabelStart = u"value=\""sv;
constexpr std::size_t kLongestQuoteBlankRun = 17;
// From this many entries on, keys are cut and the index sorted on two threads.
constexpr std::size_t kTwoThreadsFrom = 4096;

// The page's head as it reads back from a file: each line encoded as Windows-1252, ended by CR LF,
// and split where the line reader ends lines.
std::vector<Text> headLinesReadBack(TextView guidePath)
{
    std::vector<Text> lines;
    std::string bytes;
    const auto readBack = [&](TextView line) {
        bytes.clear();
        appendCp1252(bytes, line);
        bytes += "\r\n";
        std::size_t position = 0;
        while (position < bytes.size()) {
            const std::string_view raw = takeLine(std::string_view(bytes), position);
            Text& readLine = lines.emplace_back(raw.size(), u'\0');
            scan::decodeBytes(raw.data(), raw.size(), readLine.data(), cp1252::kDecode.data());
        }
    };
    forEachPageHeadLine(u"<title>" + Text(filePart(guidePath)) + u" INDEX</title>", readBack);
    readBack(u"Generated and sorted alphabetically by " + Text(ApplicationName)
             + u" for all buttons detected.");
    readBack(u"Note: May display unpredicted results, due to some guides not following standards."sv);
    readBack(page::StartDataMarker);
    return lines;
}

} // namespace

bool indexEntryKey(TextView line, Text& key)
{
    const std::size_t at = findPart(line, kLabelStart);
    if (at == TextView::npos)
        return false;
    const Text rest = removeAll(textFrom(line, at + kLabelStart.size()), u"&nbsp;"sv);
    key = Text(fieldAt(rest, u'"', 0));
    return true;
}

namespace {

// An entry's sort text is its key, "|" and its line, compared without being joined: the three parts
// of each side are walked together. Negative, zero or positive as a's text is less, equal or greater.
int compareSortTexts(const IndexEntry& a, const IndexEntry& b)
{
    static constexpr char16_t kBar[] = u"|";
    const TextView left[] = { a.key, TextView(kBar, 1), a.line };
    const TextView right[] = { b.key, TextView(kBar, 1), b.line };
    std::size_t leftPart = 0;
    std::size_t rightPart = 0;
    std::size_t leftAt = 0;
    std::size_t rightAt = 0;
    for (;;) {
        while (leftPart < 3 && leftAt == left[leftPart].size()) {
            ++leftPart;
            leftAt = 0;
        }
        while (rightPart < 3 && rightAt == right[rightPart].size()) {
            ++rightPart;
            rightAt = 0;
        }
        if (leftPart == 3 || rightPart == 3)
            return (leftPart == 3 ? 0 : 1) - (rightPart == 3 ? 0 : 1);
        const std::size_t span = std::min(left[leftPart].size() - leftAt, right[rightPart].size() - rightAt);
        const char16_t* leftUnits = left[leftPart].data() + leftAt;
        const char16_t* rightUnits = right[rightPart].data() + rightAt;
        const std::size_t at = scan::firstDifference(leftUnits, rightUnits, span);
        if (at < span)
            return leftUnits[at] < rightUnits[at] ? -1 : 1;
        leftAt += span;
        rightAt += span;
    }
}

// An entry to sort: the first eight units of its sort text packed in two words (zeros past its
// end), which decide most comparisons without reading the entry, and its position.
struct SortItem {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::size_t index = 0;
};

SortItem sortItem(const IndexEntry& entry, std::size_t index)
{
    SortItem item;
    item.index = index;
    std::size_t packed = 0;
    const auto pack = [&](TextView part) {
        for (std::size_t i = 0; i < part.size() && packed < 8; ++i, ++packed) {
            std::uint64_t& word = packed < 4 ? item.high : item.low;
            word |= std::uint64_t { part[i] } << (48 - 16 * (packed % 4));
        }
    };
    pack(entry.key);
    pack(u"|"sv);
    pack(entry.line);
    return item;
}

} // namespace

void sortIndexEntries(std::vector<IndexEntry>& entries)
{
    std::vector<SortItem> items(entries.size());
    // Equal sort texts keep their order by their positions, so the order is that of a stable sort.
    const auto less = [&](const SortItem& a, const SortItem& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int order = compareSortTexts(entries[a.index], entries[b.index]);
        return order != 0 ? order < 0 : a.index < b.index;
    };
    const auto sortPart = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            items[i] = sortItem(entries[i], i);
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(first),
                  items.begin() + static_cast<std::ptrdiff_t>(last), less);
    };
    // A large index is sorted in two halves on two threads and merged.
    inHalvesOnTwoThreads(items.size(), kTwoThreadsFrom, sortPart);
    if (items.size() >= kTwoThreadsFrom) {
        const auto middle = static_cast<std::ptrdiff_t>(items.size() / 2);
        std::inplace_merge(items.begin(), items.begin() + middle, items.end(), less);
    }

    // Each entry is moved to its place along the cycles of the order, without a second list.
    std::vector<bool> placed(entries.size());
    for (std::size_t start = 0; start < entries.size(); ++start) {
        if (placed[start])
            continue;
        IndexEntry held = std::move(entries[start]);
        std::size_t to = start;
        for (std::size_t from = items[to].index; from != start; from = items[to].index) {
            entries[to] = std::move(entries[from]);
            placed[to] = true;
            to = from;
        }
        entries[to] = std::move(held);
        placed[to] = true;
    }
}

Text indexPageLine(TextView line)
{
    Text result = replaced(line, u"&nbsp;"sv, u" "sv);
    if (!contains(result, u"\" "sv))
        return result;
    // Replacing a quote and 17 blanks by the quote, then a quote and 16, and so on down to one,
    // takes from the blanks after each quote every count that still fits, one after another; no
    // replacement joins two runs of blanks. So every quote's run is shortened so in one pass.
    Text shortened;
    shortened.reserve(result.size());
    for (std::size_t i = 0; i < result.size();) {
        const std::size_t quote = findPart(result, u'"', i);
        if (quote == Text::npos) {
            shortened.append(result, i, Text::npos);
            break;
        }
        shortened.append(result, i, quote + 1 - i);
        i = quote + 1;
        std::size_t run = 0;
        while (i + run < result.size() && result[i + run] == u' ')
            ++run;
        std::size_t left = run;
        for (std::size_t blanks = kLongestQuoteBlankRun; blanks >= 1; --blanks) {
            if (left >= blanks)
                left -= blanks;
        }
        shortened.append(left, u' ');
        i += run;
    }
    return shortened;
}

IndexPageBuilder::IndexPageBuilder(TextView guidePath, GuideState& guide)
    : m_guide(guide)
    , m_head(headLinesReadBack(guidePath))
{
    m_guide.IndexEntryList.clear();
    for (const Text& line : m_head)
        addLine(line);
}

void IndexPageBuilder::addLine(Text line)
{
    // The key is cut in finish(): the second pass lists the lines from the thread that reports
    // every page in order, which would otherwise keep the other thread waiting.
    if (!contains(line, kLabelStart))
        return;
    std::vector<IndexEntry>& entries = m_guide.IndexEntryList;
    if (entries.size() == static_cast<std::size_t>(capacity::IndexEntryList) + 1) {
        m_refused = true;
        return;
    }
    entries.push_back({ Text(), std::move(line) });
}

std::optional<Error> IndexPageBuilder::finish()
{
    GuideState& guide = m_guide;
    if (m_refused)
        noteLimitReached(guide, LimitKind::IndexEntryList);
    std::vector<IndexEntry>& entries = guide.IndexEntryList;
    inHalvesOnTwoThreads(entries.size(), kTwoThreadsFrom, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            indexEntryKey(entries[i].line, entries[i].key);
    });
    sortIndexEntries(entries);

    LineWriter indexPage(toPath(guide.pageSetFolder + u'/' + page::IndexPageName));
    for (const Text& line : m_head) {
        indexPage.writeLine(line);
        if (line == page::StartDataMarker)
            break;
    }
    // The entries' lines are made and encoded on two threads, a block at a time, and written in order.
    constexpr std::size_t kEntriesPerBlock = 512;
    const std::size_t blocks = (entries.size() + kEntriesPerBlock - 1) / kEntriesPerBlock;
    forEachInOrderOnTwoThreads<std::string>(
        blocks,
        [&](std::size_t block, std::string& bytes) {
            bytes.clear();
            const std::size_t end = std::min(entries.size(), (block + 1) * kEntriesPerBlock);
            for (std::size_t i = block * kEntriesPerBlock; i < end; ++i) {
                appendCp1252(bytes, indexPageLine(entries[i].line));
                bytes += "\r\n";
            }
        },
        [&](std::size_t, std::string& bytes) { indexPage.writeBytes(bytes); });
    writePageFooter(indexPage);
    indexPage.close();
    removeFile(guide.pageSetFolder + u'/' + IndexWorkFileName);
    return indexPage.failure();
}

} // namespace tessarine::convert
