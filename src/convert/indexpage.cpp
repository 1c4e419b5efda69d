#include "indexpage.h"

#include "conversionrun.h"
#include "linereader.h"
#include "linewriter.h"
#include "pageformat.h"
#include "pagewriter.h"
#include "paths.h"
#include "warnings.h"

#include <algorithm>
#include <numeric>
#include <thread>

namespace tessarine::convert {

namespace {

constexpr TextView kLabelStart = u"value=\"";
constexpr std::size_t kLongestQuoteBlankRun = 17;

Text workFilePath(const GuideState& guide)
{
    return guide.pageSetFolder + u'/' + IndexWorkFileName;
}

void collectEntries(GuideState& guide, const Text& workFile)
{
    const auto slots = static_cast<std::size_t>(capacity::IndexEntryList) + 1;
    LineReader reader;
    if (!reader.open(toPath(workFile)))
        return;
    Text line;
    Text key;
    while (!reader.atEnd()) {
        reader.readLine(line);
        if (!indexEntryKey(line, key))
            continue;
        if (guide.IndexEntryList.size() == slots) {
            noteLimitReached(guide, LimitKind::IndexEntryList);
            continue;
        }
        guide.IndexEntryList.push_back({ key, line });
    }
}

void writeIndexPage(const GuideState& guide, const Text& workFile)
{
    LineWriter indexPage(toPath(guide.pageSetFolder + u'/' + page::IndexPageName));
    LineReader reader;
    if (reader.open(toPath(workFile))) {
        Text line;
        while (!reader.atEnd()) {
            reader.readLine(line);
            indexPage.writeLine(line);
            if (line == page::StartDataMarker)
                break;
        }
    }
    for (const IndexEntry& entry : guide.IndexEntryList)
        indexPage.writeLine(indexPageLine(entry.line));
    writePageFooter(indexPage);
    indexPage.close();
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

void openIndexWorkFile(RunContext& run, LineWriter& workFile)
{
    workFile.open(toPath(workFilePath(run.guide)));
    writePageHead(workFile, u"<title>" + Text(filePart(run.program.GuidePath)) + u" INDEX</title>");
    workFile.writeLine(
        u"Generated and sorted alphabetically by " + Text(ApplicationName) + u" for all buttons detected.");
    workFile.writeLine(u"Note: May display unpredicted results, due to some guides not following standards.");
    workFile.writeLine(page::StartDataMarker);
}

void finishIndexPage(RunContext& run, LineWriter& workFile)
{
    GuideState& guide = run.guide;
    writePageFooter(workFile);
    workFile.close();

    const Text path = workFilePath(guide);
    guide.IndexEntryList.clear();
    collectEntries(guide, path);
    sortIndexEntries(guide.IndexEntryList);
    writeIndexPage(guide, path);
    removeFile(path);
}

} // namespace tessarine::convert
