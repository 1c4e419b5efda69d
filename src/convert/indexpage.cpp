#include "indexpage.h"

#include "conversionrun.h"
#include "cp1252.h"
#include "linewriter.h"
#include "pageformat.h"
#include "pagewriter.h"
#include "paths.h"
#include "programinfo.h"
#include "scan.h"
#include "warnings.h"

#include <algorithm>
#include <numeric>
#include <thread>

namespace tessarine::convert {

namespace {

constexpr TextView kLabelStart = u"value=\"";
constexpr std::size_t kLongestQuoteBlankRun = 17;

// The page's head as it reads back from a file: each line encoded as Windows-1252, ended by CR LF,
// and split where the line reader ends lines.
std::vector<Text> headLinesReadBack(const RunContext& run)
{
    std::vector<Text> lines;
    std::string bytes;
    const auto readBack = [&](TextView line) {
        bytes.clear();
        appendCp1252(bytes, line);
        bytes += "\r\n";
        std::size_t position = 0;
        while (position < bytes.size()) {
            const std::size_t length = scan::findLineEnd(bytes.data() + position, bytes.size() - position);
            Text& readLine = lines.emplace_back(length, u'\0');
            scan::decodeBytes(bytes.data() + position, length, readLine.data(), cp1252::kDecode.data());
            position += length;
            const char terminator = bytes[position++];
            if (terminator == '\r' && position < bytes.size() && bytes[position] == '\n')
                ++position;
        }
    };
    forEachPageHeadLine(u"<title>" + Text(filePart(run.program.GuidePath)) + u" INDEX</title>", readBack);
    readBack(u"Generated and sorted alphabetically by " + Text(ApplicationName) + u" for all buttons detected.");
    readBack(u"Note: May display unpredicted results, due to some guides not following standards.");
    readBack(page::StartDataMarker);
    return lines;
}

} // namespace

bool indexEntryKey(TextView line, Text& key)
{
    const std::int64_t at = findFirst(line, kLabelStart);
    if (at == 0)
        return false;
    const auto labelStart = at + static_cast<std::int64_t>(kLabelStart.size());
    const Text rest = removeAll(midFrom(line, labelStart), u"&nbsp;");
    key = Text(field(rest, u'"', 1));
    return true;
}

void sortIndexEntries(std::vector<IndexEntry>& entries)
{
    std::vector<Text> sortTexts(entries.size());
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    const auto less = [&](std::size_t a, std::size_t b) { return lessInCodeUnits(sortTexts[a], sortTexts[b]); };
    // Sorts the positions from `first` to `last` by their joined texts, made here.
    const auto sortPart = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            sortTexts[i] = entries[i].key + u'|' + entries[i].line;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(first),
            order.begin() + static_cast<std::ptrdiff_t>(last), less);
    };
    // A large index is sorted in two halves on two threads and merged; each step is stable and the
    // merge puts the first half first among equals, so the order is that of one stable sort.
    constexpr std::size_t kSortedInHalvesFrom = 4096;
    if (order.size() >= kSortedInHalvesFrom) {
        const std::size_t middle = order.size() / 2;
        std::thread firstHalf([&] { sortPart(0, middle); });
        sortPart(middle, order.size());
        firstHalf.join();
        std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(middle), order.end(), less);
    } else {
        sortPart(0, order.size());
    }

    std::vector<IndexEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

Text indexPageLine(TextView line)
{
    Text result = replaced(line, u"&nbsp;", u" ");
    if (!contains(result, u"\" "))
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

IndexPageBuilder::IndexPageBuilder(RunContext& run)
    : m_run(run)
{
    m_run.guide.IndexEntryList.clear();
    for (const Text& line : headLinesReadBack(run))
        add(line);
}

void IndexPageBuilder::addLine(Text line)
{
    add(line);
}

void IndexPageBuilder::add(TextView line)
{
    Text key;
    if (!indexEntryKey(line, key))
        return;
    std::vector<IndexEntry>& entries = m_run.guide.IndexEntryList;
    if (entries.size() == static_cast<std::size_t>(capacity::IndexEntryList) + 1) {
        m_refused = true;
        return;
    }
    entries.push_back({ std::move(key), Text(line) });
}

void IndexPageBuilder::finish()
{
    GuideState& guide = m_run.guide;
    if (m_refused)
        noteLimitReached(guide, LimitKind::IndexEntryList);
    sortIndexEntries(guide.IndexEntryList);

    LineWriter indexPage(toPath(guide.pageSetFolder + u'/' + page::IndexPageName));
    for (const Text& line : headLinesReadBack(m_run)) {
        indexPage.writeLine(line);
        if (line == page::StartDataMarker)
            break;
    }
    for (const IndexEntry& entry : guide.IndexEntryList)
        indexPage.writeLine(indexPageLine(entry.line));
    writePageFooter(indexPage);
    indexPage.close();
    removeFile(guide.pageSetFolder + u'/' + IndexWorkFileName);
}

} // namespace tessarine::convert
