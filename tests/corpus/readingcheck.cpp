/*
 * Compares a guide with the pages made from it and reports what a reader of the pages would miss.
 * compareGuideWithPages first gives the nodes their pages, then gathers the nodes that share a
 * page and hands each group to GroupCheck. There the words are aligned first, because the page
 * lines are traced back to guide lines through the matched words, and the checks of markup,
 * command lines and links rely on that trace. The checks write counts and findings into one shared
 * GuideReading, and the findings are sorted at the end. The page mapping must be finished before
 * the checks start, since links are judged by the pages of their target nodes.
 */
#include "readingcheck.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace tessarine::reading {
namespace {

using Views = std::vector<std::string_view>;

// Ranges larger than this are aligned greedily: a full table would cost too much memory.
constexpr std::size_t kMaxTableCells = 4'000'000;
// How far ahead the greedy alignment looks for the next word.
constexpr int kGreedyLookahead = 256;

// Finds a longest common subsequence of the two half-open ranges and writes its pairs into match;
// entries of a without a partner are left as they were. The table takes memory in proportion to
// rows times columns, so the caller checks the size first.
void alignByTable(const Views& a, const Views& b, int aLow, int aHigh, int bLow, int bHigh,
                  std::vector<int>& match)
{
    const auto rows = static_cast<std::size_t>(aHigh - aLow);
    const auto columns = static_cast<std::size_t>(bHigh - bLow);
    // The table is only built when rows * columns is small, so its lengths fit 16 bits.
    std::vector<std::uint16_t> length((rows + 1) * (columns + 1), 0);
    // A cell holds the length of the best alignment of what remains from that row and column on.
    // The extra row and column stay zero, so the fill below can read row + 1 and column + 1 at the
    // edges.
    const auto at = [&](std::size_t row, std::size_t column) -> std::uint16_t& {
        return length[row * (columns + 1) + column];
    };
    // Filled from the end, because a cell needs its neighbours below and to the right. The
    // decrement inside the condition lets the unsigned counter reach 0 without wrapping in the
    // body.
    for (std::size_t row = rows; row-- > 0;) {
        for (std::size_t column = columns; column-- > 0;) {
            if (a[static_cast<std::size_t>(aLow) + row] == b[static_cast<std::size_t>(bLow) + column])
                at(row, column) = static_cast<std::uint16_t>(at(row + 1, column + 1) + 1);
            else
                at(row, column) = std::max(at(row + 1, column), at(row, column + 1));
        }
    }
    std::size_t row = 0;
    std::size_t column = 0;
    // Walks forward along a best path. On a tie the element of a is given up first: with a = x y
    // and b = y x both ways are worth 1, so x is dropped and y pairs with the first element of b.
    while (row < rows && column < columns) {
        if (a[static_cast<std::size_t>(aLow) + row] == b[static_cast<std::size_t>(bLow) + column]) {
            match[static_cast<std::size_t>(aLow) + row] = bLow + static_cast<int>(column);
            ++row;
            ++column;
        } else if (at(row + 1, column) >= at(row, column + 1)) {
            ++row;
        } else {
            ++column;
        }
    }
}

// Takes the first equal element within reach and moves on behind it, so pairs stay in order but
// need not be the most possible. The memory needed does not grow with the ranges.
void alignGreedily(const Views& a, const Views& b, int aLow, int aHigh, int bLow, int bHigh,
                   std::vector<int>& match)
{
    int next = bLow;
    for (int i = aLow; i < aHigh && next < bHigh; ++i) {
        // An element without an equal within this window stays unmatched and does not move next,
        // so one lost word does not use up part of b.
        const int last = std::min(bHigh, next + kGreedyLookahead);
        for (int j = next; j < last; ++j) {
            if (a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(j)]) {
                match[static_cast<std::size_t>(i)] = j;
                // Elements of b that were passed over are given up: a match at 30 with next at 10
                // makes 31 the next start.
                next = j + 1;
                break;
            }
        }
    }
}

// Patience alignment: elements that occur exactly once in both ranges, taken in an order both
// agree on, split the ranges into smaller ones.
void alignRange(const Views& a, const Views& b, int aLow, int aHigh, int bLow, int bHigh,
                std::vector<int>& match)
{
    // An equal beginning and end can be paired at once, which leaves less work for the steps
    // below. The bounds are half-open and are moved inwards as pairs are made.
    while (aLow < aHigh && bLow < bHigh
           && a[static_cast<std::size_t>(aLow)] == b[static_cast<std::size_t>(bLow)])
        match[static_cast<std::size_t>(aLow++)] = bLow++;
    // Tests against the bounds already moved by the first loop, so no element is paired twice:
    // with a = "the" and b = "the the", the first loop uses up a and this one does not run.
    while (aLow < aHigh && bLow < bHigh
           && a[static_cast<std::size_t>(aHigh - 1)] == b[static_cast<std::size_t>(bHigh - 1)])
        match[static_cast<std::size_t>(--aHigh)] = --bHigh;
    // What is left on one side has no partner, and its entries keep the -1 set by alignSequences.
    if (aLow == aHigh || bLow == bHigh)
        return;

    struct Occurrences {
        int inA = 0;
        int inB = 0;
        // Holds the last position seen in b, so it is the position of the element just when inB is
        // 1.
        int positionInB = -1;
    };
    std::unordered_map<std::string_view, Occurrences> occurrences;
    for (int i = aLow; i < aHigh; ++i)
        ++occurrences[a[static_cast<std::size_t>(i)]].inA;
    for (int j = bLow; j < bHigh; ++j) {
        // Looked up with find, so that words found solely in b do not enter the map.
        const auto found = occurrences.find(b[static_cast<std::size_t>(j)]);
        if (found != occurrences.end()) {
            ++found->second.inB;
            found->second.positionInB = j;
        }
    }
    // Filled in the order of a, so the first numbers rise by themselves and just the positions in
    // b still have to be put in order.
    std::vector<std::pair<int, int>> unique; // (position in a, position in b)
    for (int i = aLow; i < aHigh; ++i) {
        const Occurrences& found = occurrences[a[static_cast<std::size_t>(i)]];
        if (found.inA == 1 && found.inB == 1)
            unique.emplace_back(i, found.positionInB);
    }

    // Longest increasing run of positions in b, by patience sorting.
    std::vector<int> pileTops; // index into unique of the top of each pile
    // For each entry, the entry before it in the best run that ends there, or -1 at the start of a
    // run.
    std::vector<int> previous(unique.size(), -1);
    for (std::size_t index = 0; index < unique.size(); ++index) {
        // Finds the leftmost pile whose top is not smaller. Positions 5, 2, 7, 3 go like this: 5
        // opens a pile, 2 replaces it, 7 opens a second pile and 3 replaces 7. Two piles mean a
        // run of two, here 2 and 3. The tops rise from left to right, which the binary search
        // needs.
        const auto pile = std::lower_bound(
            pileTops.begin(), pileTops.end(), unique[index].second,
            [&](int top, int value) { return unique[static_cast<std::size_t>(top)].second < value; });
        // The top of the pile to the left is smaller and was placed earlier, so it can stand
        // before this entry in a run. It must be noted now, because a later entry may replace that
        // top.
        if (pile != pileTops.begin())
            previous[index] = *(pile - 1);
        if (pile == pileTops.end())
            pileTops.push_back(static_cast<int>(index));
        else
            *pile = static_cast<int>(index);
    }
    std::vector<std::pair<int, int>> anchors;
    // The top of the last pile ends a longest run; the links lead from there back to its start.
    // Without piles the index begins at -1 and the loop does not run.
    for (int index = pileTops.empty() ? -1 : pileTops.back(); index >= 0;
         index = previous[static_cast<std::size_t>(index)])
        anchors.push_back(unique[static_cast<std::size_t>(index)]);
    // Collected from the end, but the split below needs the anchors in rising order.
    std::reverse(anchors.begin(), anchors.end());

    // The anchors are settled, and the gaps between them are aligned on their own. A word that was
    // repeated in the whole range may be unique within a gap and serve as an anchor there. Each
    // gap leaves out at least one anchor, so the ranges shrink and the recursion ends.
    if (!anchors.empty()) {
        int aFrom = aLow;
        int bFrom = bLow;
        for (const auto& [i, j] : anchors) {
            alignRange(a, b, aFrom, i, bFrom, j, match);
            match[static_cast<std::size_t>(i)] = j;
            aFrom = i + 1;
            bFrom = j + 1;
        }
        // The stretch behind the last anchor belongs to no step of the loop.
        alignRange(a, b, aFrom, aHigh, bFrom, bHigh, match);
        return;
    }
    // Reached when no element is unique in both ranges. A range of 2000 by 2000 is just allowed
    // and takes about 8 MB at two bytes a cell; the product is formed as size_t, so that it does
    // not overflow an int.
    if (static_cast<std::size_t>(aHigh - aLow) * static_cast<std::size_t>(bHigh - bLow) <= kMaxTableCells)
        alignByTable(a, b, aLow, aHigh, bLow, bHigh, match);
    else
        alignGreedily(a, b, aLow, aHigh, bLow, bHigh, match);
}

// Joins the words with one blank, so labels and titles that differ just in spacing compare equal.
// Blanks at either end disappear, and a text without words gives an empty string.
std::string collapseBlanks(std::string_view text)
{
    std::string collapsed;
    for (const Word& word : splitWords(text, 0)) {
        if (!collapsed.empty())
            collapsed += ' ';
        collapsed += word.text;
    }
    return collapsed;
}

// How well page `page` fits node `node`: the share of the node's distinct words that the page holds,
// plus a bonus when the page title names the node.
class NodePageFit {
public:
    // Keeps references to the guide and the pages, and the sets filled later hold views, so both
    // must stay alive and unchanged while this object is in use.
    NodePageFit(const GuideText& guide, const std::vector<PageFile>& pages)
        : m_guide(guide)
        , m_pages(pages)
        , m_pageWords(pages.size())
        , m_pageTitles(pages.size())
    {
    }

    double operator()(std::size_t node, std::size_t page)
    {
        // A page's word set and title are prepared at its first use, because the same page is
        // compared with many nodes. A page without words is prepared again at each call, with the
        // same result.
        if (m_pageWords[page].empty()) {
            for (const Word& word : m_pages[page].text.words)
                m_pageWords[page].insert(word.text);
            m_pageTitles[page] = lowerWindows1252(collapseBlanks(m_pages[page].text.title));
        }
        const GuideNode& guideNode = m_guide.nodes[node];
        std::unordered_set<std::string_view> distinct;
        int found = 0;
        for (const Word& word : guideNode.words) {
            if (distinct.size() >= kWordsCompared)
                break;
            // A repeated word fails to insert and is not counted again, so found cannot exceed the
            // number of distinct words and the share stays between 0 and 1.
            if (distinct.insert(word.text).second && m_pageWords[page].contains(word.text))
                ++found;
        }
        // A node with four distinct words of which the page holds three scores 0.75, or 1.25 if
        // the title names it as well. A node without words scores 0 here, which avoids a division
        // by zero, and can still earn the bonus.
        double fit
            = distinct.empty() ? 0.0 : static_cast<double>(found) / static_cast<double>(distinct.size());
        const std::string& title = m_pageTitles[page];
        // The bonus is given once, for the title or else for the name. An empty text is skipped,
        // since find would report it in every page title. The wanted text may stand anywhere in
        // the page title, so a prefix before it does no harm.
        for (const std::string* name : { &guideNode.title, &guideNode.name }) {
            const std::string wanted = lowerWindows1252(collapseBlanks(*name));
            if (!wanted.empty() && title.find(wanted) != std::string::npos) {
                fit += 0.5;
                break;
            }
        }
        return fit;
    }

private:
    // Limits the work per comparison: the first 400 distinct words of a node stand for the whole
    // node.
    static constexpr std::size_t kWordsCompared = 400;
    const GuideText& m_guide;
    const std::vector<PageFile>& m_pages;
    std::vector<std::unordered_set<std::string_view>> m_pageWords;
    std::vector<std::string> m_pageTitles;
};

// Gives each node the index of a page, or -1, such that the pages never go backwards as the nodes
// go forwards. Where the numbers differ, the assignment with the highest total of fits minus costs
// wins.
std::vector<int> mapNodesToPages(const GuideText& guide, const std::vector<PageFile>& pages)
{
    const int nodes = static_cast<int>(guide.nodes.size());
    const int pageCount = static_cast<int>(pages.size());
    std::vector<int> pageOfNode(guide.nodes.size(), -1);
    if (nodes == 0 || pageCount == 0)
        return pageOfNode;
    // With equal numbers, nodes and pages are paired by position and their text is not consulted.
    if (nodes == pageCount) {
        for (int node = 0; node < nodes; ++node)
            pageOfNode[static_cast<std::size_t>(node)] = node;
        return pageOfNode;
    }

    // A node's page lies within `band` of its place in the order.
    constexpr double kCostOfSharedPage = 0.05;
    constexpr double kCostOfSkippedPage = 0.05;
    // The difference in number must lie within the band, or the last node could not reach the last
    // page; the 8 leaves room for local shifts. Three nodes and two pages give a band of 9 and a
    // width of 19.
    const int band = std::abs(nodes - pageCount) + 8;
    const int width = 2 * band + 1;
    // Marks a cell that no assignment reaches.
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    std::vector<double> score(static_cast<std::size_t>(nodes * width), kNone);
    std::vector<int> from(static_cast<std::size_t>(nodes * width), -1);
    // Each node has one row of width cells, with its own position in the middle: at band 9, node 0
    // and page 0 fall on cell 9, node 1 and page 0 on cell 27. A page outside the band would land
    // in another node's row, so inBand must be asked first.
    const auto cell
        = [&](int node, int page) { return static_cast<std::size_t>(node * width + page - node + band); };
    const auto inBand
        = [&](int node, int page) { return page >= 0 && page < pageCount && std::abs(page - node) <= band; };
    NodePageFit fit(guide, pages);

    // Each cell gets the best total for the nodes up to this one, with this node on this page.
    // Take nodes a, b, c and two pages, the first holding a and b. The fits 1.5 and 1.0 on the
    // first page and 1.5 on the second, less 0.05 for sharing, make 3.95. Moving b to the second
    // page, where half its words fit, makes 3.45 and loses.
    for (int node = 0; node < nodes; ++node) {
        for (int page = std::max(0, node - band); page <= std::min(pageCount - 1, node + band); ++page) {
            double best = kNone;
            int bestFrom = -1;
            // The first node may start on a later page but pays for each page before it.
            if (node == 0) {
                best = -kCostOfSkippedPage * page;
            } else {
                if (inBand(node - 1, page) && score[cell(node - 1, page)] > kNone) {
                    best = score[cell(node - 1, page)] - kCostOfSharedPage;
                    bestFrom = page;
                }
                // Starts at or before the lowest page that the previous node can have; inBand
                // sorts out the rest.
                for (int earlier = std::max(0, page - 1 - 2 * band); earlier < page; ++earlier) {
                    if (!inBand(node - 1, earlier) || score[cell(node - 1, earlier)] == kNone)
                        continue;
                    // Going from page 2 to page 5 skips two pages and costs 0.10; going to the
                    // very next page costs nothing.
                    const double candidate
                        = score[cell(node - 1, earlier)] - kCostOfSkippedPage * (page - earlier - 1);
                    // The strict comparison keeps the first of equal candidates, so on a tie
                    // sharing a page wins over moving on.
                    if (candidate > best) {
                        best = candidate;
                        bestFrom = earlier;
                    }
                }
                // No assignment leads here. The cell keeps kNone and the fit is not computed.
                if (best == kNone)
                    continue;
            }
            score[cell(node, page)]
                = best + fit(static_cast<std::size_t>(node), static_cast<std::size_t>(page));
            from[cell(node, page)] = bestFrom;
        }
    }
    int page = -1;
    double best = kNone;
    // The last node may also stand before the last page; the pages left over behind it are charged
    // like the skipped ones before.
    for (int last = std::max(0, nodes - 1 - band); last <= std::min(pageCount - 1, nodes - 1 + band);
         ++last) {
        const double candidate = score[cell(nodes - 1, last)] - kCostOfSkippedPage * (pageCount - 1 - last);
        if (score[cell(nodes - 1, last)] > kNone && candidate > best) {
            best = candidate;
            page = last;
        }
    }
    // Follows the noted predecessors back to the first node, whose own entry is -1.
    for (int node = nodes - 1; node >= 0 && page >= 0; --node) {
        pageOfNode[static_cast<std::size_t>(node)] = page;
        page = from[cell(node, page)];
    }
    return pageOfNode;
}

// The page lines of the matched words nearest to each element of a sequence: before it, else after.
std::vector<int> nearestMatchedLine(const std::vector<int>& match, const std::vector<Word>& partners)
{
    std::vector<int> lines(match.size(), 0);
    int last = 0;
    for (std::size_t index = 0; index < match.size(); ++index) {
        if (match[index] >= 0)
            last = partners[static_cast<std::size_t>(match[index])].line;
        lines[index] = last;
    }
    int next = 0;
    for (std::size_t index = match.size(); index-- > 0;) {
        if (match[index] >= 0)
            next = partners[static_cast<std::size_t>(match[index])].line;
        // Entries that already have a line before them keep it; this fills just those ahead of the
        // first match.
        if (lines[index] == 0)
            lines[index] = next;
    }
    return lines;
}

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Traces each page line to the guide line that most of its matched words come from (the first of
// them on a tie); a line without matched words follows its neighbours, and on a page without any it
// stands as far below the node line as it stands below the start of the page's body.
class GuideLineOfPageLine {
public:
    // The match must come from aligning exactly these words with page.words, since its indexes are
    // used on both.
    GuideLineOfPageLine(const std::vector<Word>& words, const std::vector<int>& match, const PageText& page,
                        int nodeLine)
        : m_firstBodyLine(page.firstBodyLine)
        , m_nodeLine(nodeLine)
    {
        std::map<int, std::map<int, int>> votes; // page line -> guide line -> words
        for (std::size_t index = 0; index < match.size(); ++index) {
            if (match[index] >= 0)
                ++votes[page.words[static_cast<std::size_t>(match[index])].line][words[index].line];
        }
        for (const auto& [pageLine, counts] : votes) {
            const auto best
                = std::max_element(counts.begin(), counts.end(), [](const auto& left, const auto& right) {
                      return left.second < right.second;
                  });
            m_guideLineOf[pageLine] = best->first;
        }
    }

    int operator()(int pageLine) const
    {
        // Points to the first traced page line at or behind the one asked for, so its predecessor
        // is the nearest one before it. The test against begin must come before std::prev is used.
        const auto after = m_guideLineOf.lower_bound(pageLine);
        if (after != m_guideLineOf.end() && after->first == pageLine)
            return after->second;
        if (after != m_guideLineOf.begin())
            return std::prev(after)->second + (pageLine - std::prev(after)->first);
        if (after != m_guideLineOf.end())
            return std::max(1, after->second - (after->first - pageLine));
        return m_nodeLine + 1 + (pageLine - m_firstBodyLine);
    }

private:
    std::map<int, int> m_guideLineOf;
    int m_firstBodyLine = 0;
    int m_nodeLine = 0;
};

// Runs the checks for one group of nodes after another and adds to the same reading. It keeps
// references, and pageOfNode may belong to that reading, because the checks change nothing there
// but counts and findings.
class GroupCheck {
public:
    GroupCheck(const GuideText& guide, const std::vector<PageFile>& pages, const std::vector<int>& pageOfNode,
               GuideReading& reading)
        : m_guide(guide)
        , m_pages(pages)
        , m_pageOfNode(pageOfNode)
        , m_reading(reading)
    {
    }

    // The nodes shown on one page (page -1: the nodes that have none).
    void check(const std::vector<std::size_t>& nodes, int page)
    {
        // An empty page stands in for the missing one, so the same checks run and report the
        // group's words as lost and its links to nodes as without a button.
        static const PageText kNoPage;
        const PageText& pageText = page >= 0 ? m_pages[static_cast<std::size_t>(page)].text : kNoPage;
        const std::string pageName = page >= 0 ? m_pages[static_cast<std::size_t>(page)].name : std::string();

        // The nodes are joined in guide order, so the words stay sorted by guide line. checkWords
        // and nearestPageLine depend on that. The group must not be empty, as its first and last
        // node are used below.
        std::vector<Word> words;
        std::vector<GuideButton> buttons;
        std::map<int, int> markupAsText;
        std::set<int> commandWordsAsText;
        for (const std::size_t node : nodes) {
            const GuideNode& guideNode = m_guide.nodes[node];
            words.insert(words.end(), guideNode.words.begin(), guideNode.words.end());
            buttons.insert(buttons.end(), guideNode.buttons.begin(), guideNode.buttons.end());
            for (const auto& [line, count] : guideNode.markupAsText)
                markupAsText[line] += count;
            commandWordsAsText.insert(guideNode.commandWordsAsText.begin(),
                                      guideNode.commandWordsAsText.end());
        }
        const std::vector<int> wordMatch = alignSequences(views(words), views(pageText.words));
        checkWords(words, wordMatch, pageText, pageName);
        const GuideLineOfPageLine guideLineOf(words, wordMatch, pageText, m_guide.nodes[nodes.front()].line);
        checkRawMarkup(pageText, pageName, markupAsText, guideLineOf);
        // The group's last line is the one before the next node, or the last line of the guide if
        // no node follows. endLine itself is no longer included.
        const int lastNode = static_cast<int>(nodes.back());
        const int endLine = lastNode + 1 < static_cast<int>(m_guide.nodes.size())
            ? m_guide.nodes[static_cast<std::size_t>(lastNode) + 1].line
            : static_cast<int>(m_guide.lines.size()) + 1;
        checkCommandWords(pageText, pageName, commandWordsAsText, guideLineOf,
                          m_guide.nodes[nodes.front()].line, endLine);
        checkLinks(buttons, pageText, pageName, guideLineOf, nearestMatchedLine(wordMatch, pageText.words),
                   words);
    }

private:
    // The views point to the words passed in, which must outlive the result and not be changed
    // meanwhile.
    static Views views(const std::vector<Word>& words)
    {
        Views result;
        result.reserve(words.size());
        for (const Word& word : words)
            result.emplace_back(word.text);
        return result;
    }

    // Stores the finding but leaves the count alone; the callers raise it themselves, by different
    // amounts.
    void add(Finding finding) { m_reading.findings.push_back(std::move(finding)); }

    // Makes one finding for each guide line that lost words. If "Bold text" is lost, the finding
    // reads: lost "Bold" "text", and it counts 2.
    void checkWords(const std::vector<Word>& words, const std::vector<int>& match, const PageText& page,
                    const std::string& pageName)
    {
        const std::vector<int> pageLines = nearestMatchedLine(match, page.words);
        std::size_t index = 0;
        while (index < words.size()) {
            const int line = words[index].line;
            // The page line of a word of this guide line that did arrive, else the one before.
            Finding finding { FaultKind::Words, line, pageName, pageLines[index], 0, {} };
            // Moves the same index as the outer loop, so each word is visited once and the next
            // finding starts at the next guide line.
            for (; index < words.size() && words[index].line == line; ++index) {
                if (match[index] >= 0) {
                    finding.pageLine = page.words[static_cast<std::size_t>(match[index])].line;
                    continue;
                }
                finding.what += (finding.count == 0 ? "lost " : " ") + inQuotes(words[index].text);
                ++finding.count;
            }
            if (finding.count > 0) {
                // Grows by the number of words and not by one for the finding.
                m_reading.count(FaultKind::Words) += finding.count;
                add(std::move(finding));
            }
        }
    }

    void checkRawMarkup(const PageText& page, const std::string& pageName,
                        const std::map<int, int>& markupAsText, const GuideLineOfPageLine& guideLineOf)
    {
        for (const auto& [pageLine, shown] : page.markupShown) {
            const int guideLine = guideLineOf(pageLine);
            const auto asText = markupAsText.find(guideLine);
            // Markers that the guide itself shows as text are allowed for: three on the page line
            // and one in the guide line leave an excess of 2.
            const int excess = shown - (asText == markupAsText.end() ? 0 : asText->second);
            if (excess <= 0)
                continue;
            m_reading.count(FaultKind::Raw) += excess;
            add({ FaultKind::Raw, guideLine, pageName, pageLine, excess, "raw \"@{\" shown" });
        }
    }

    // A command line has no words that could trace it, so it is looked for among the lines of its
    // nodes (guide lines firstLine to endLine - 1) by its first two words, which the page keeps.
    void checkCommandWords(const PageText& page, const std::string& pageName,
                           const std::set<int>& commandWordsAsText, const GuideLineOfPageLine& guideLineOf,
                           int firstLine, int endLine)
    {
        for (const int pageLine : page.commandWordsShown) {
            int guideLine = guideLineOf(pageLine);
            // The stored page line still has its entities, so it is decoded before it is compared
            // with the guide's plain text. Page lines count from 1, the vector from 0.
            const std::string shown
                = firstTwoWords(decodeEntities(page.lines[static_cast<std::size_t>(pageLine - 1)]));
            // The first line with the same two words replaces the guess from the trace; if there
            // is none, the guess stands.
            for (int line = firstLine; line < endLine; ++line) {
                if (firstTwoWords(m_guide.lines[static_cast<std::size_t>(line - 1)]) == shown) {
                    guideLine = line;
                    break;
                }
            }
            // The guide shows this command line as text itself, so the page is right to show it.
            if (commandWordsAsText.contains(guideLine))
                continue;
            ++m_reading.count(FaultKind::Commands);
            add({ FaultKind::Commands, guideLine, pageName, pageLine, 1, "a command line shown as text" });
        }
    }

    void checkLinks(const std::vector<GuideButton>& buttons, const PageText& page,
                    const std::string& pageName, const GuideLineOfPageLine& guideLineOf,
                    const std::vector<int>& pageLineOfWord, const std::vector<Word>& words)
    {
        // These strings own the collapsed labels; the views passed to alignSequences point into
        // them.
        std::vector<std::string> guideLabels;
        std::vector<std::string> pageLabels;
        for (const GuideButton& button : buttons)
            guideLabels.push_back(collapseBlanks(button.label));
        for (const PageButton& button : page.buttons)
            pageLabels.push_back(collapseBlanks(button.label));
        std::vector<int> match = alignSequences(Views(guideLabels.begin(), guideLabels.end()),
                                                Views(pageLabels.begin(), pageLabels.end()));
        // Comes after the pairing by label, because it uses those pairs as fixed borders.
        pairButtonsBetweenMatches(buttons, page.buttons, guideLineOf, match);

        for (std::size_t index = 0; index < buttons.size(); ++index) {
            const GuideButton& button = buttons[index];
            // Commands and links to nothing in this guide have no page to be judged by. They still
            // took part in the pairing above, so that the other buttons find their right partners.
            if (button.targetNodes.empty())
                continue;
            // If several nodes carry the target name, a link to the page of any one of them is
            // right. If none of them has a page, the set is empty and no page button can satisfy
            // it.
            std::set<std::string> expected;
            for (const std::size_t node : button.targetNodes) {
                const int targetPage = m_pageOfNode[node];
                if (targetPage >= 0)
                    expected.insert(m_pages[static_cast<std::size_t>(targetPage)].name);
            }
            // The message names the first expected page in name order, with the line if the link
            // has one: "0002.html#2".
            const std::string wanted = (expected.empty() ? std::string("no page") : *expected.begin())
                + (button.targetLine > 0 ? "#" + std::to_string(button.targetLine) : std::string());
            const std::string link
                = "link " + inQuotes(button.label) + " to " + inQuotes(button.target) + ": ";
            Finding finding { FaultKind::Links, button.line, pageName, 0, 1, {} };
            if (match[index] < 0) {
                finding.what = link + "no button, wants " + wanted;
                // There is no button to take the line from, so the place of the nearest word
                // before it is reported.
                finding.pageLine = nearestPageLine(words, pageLineOfWord, button.line);
            } else {
                const PageButton& shown = page.buttons[static_cast<std::size_t>(match[index])];
                finding.pageLine = shown.line;
                // Asked first, since an alert leads nowhere and its page and anchor say nothing.
                if (shown.isAlert)
                    finding.what = link + "alert, wants " + wanted;
                else if (!expected.contains(shown.page) || !anchorNamesLine(shown.anchor, button.targetLine))
                    finding.what = link + "leads to "
                        + (shown.isExternal ? std::string("a web address")
                                            : shown.page + (shown.anchor.empty() ? "" : "#" + shown.anchor))
                        + ", wants " + wanted;
                else
                    continue;
            }
            // Reached by faults alone; a link that leads to the right place has left through the
            // continue above.
            ++m_reading.count(FaultKind::Links);
            add(std::move(finding));
        }
    }

    // A button whose label the page spells differently (an apostrophe turned into an accent) is
    // still the button of its link: between two buttons paired by label, an unpaired button of the
    // guide pairs with the next unpaired one of the page that stands on the same line. The changed
    // label is counted among the lost words already.
    static void pairButtonsBetweenMatches(const std::vector<GuideButton>& buttons,
                                          const std::vector<PageButton>& shown,
                                          const GuideLineOfPageLine& guideLineOf, std::vector<int>& match)
    {
        // Works through the runs of unpaired guide buttons. With labels A, Bob's, C against A,
        // Bob\xB4s, C the match comes in as 0, -1, 2. The gap leaves page button 1 as the one
        // candidate, and if it stands on the same guide line the match becomes 0, 1, 2.
        std::size_t index = 0;
        int nextPage = 0;
        while (index < match.size()) {
            if (match[index] >= 0) {
                nextPage = match[index] + 1;
                ++index;
                continue;
            }
            std::size_t end = index;
            while (end < match.size() && match[end] < 0)
                ++end;
            // The page button of the next pair is the border; behind the last pair it is the end
            // of the page's buttons.
            const int pageEnd = end < match.size() ? match[end] : static_cast<int>(shown.size());
            for (; index < end; ++index) {
                for (int candidate = nextPage; candidate < pageEnd; ++candidate) {
                    // A candidate on another line is passed over for this button but stays open
                    // for the next one, because nextPage moves on just with a pair. That also
                    // keeps the pairs in rising order.
                    if (guideLineOf(shown[static_cast<std::size_t>(candidate)].line) == buttons[index].line) {
                        match[index] = candidate;
                        nextPage = candidate + 1;
                        break;
                    }
                }
            }
        }
    }

    // "12", and also "line12" or "L12": the page may name its line anchors as it likes, but the
    // number must be the link's line, and a link without a line must not get one.
    static bool anchorNamesLine(std::string_view anchor, int line)
    {
        // A link that names no line is right just without an anchor.
        if (line <= 0)
            return anchor.empty();
        const std::string number = std::to_string(line);
        return anchor.ends_with(number)
            && (anchor.size() == number.size()
                || !std::isdigit(static_cast<unsigned char>(anchor[anchor.size() - number.size() - 1])));
    }

    // Builds a key in lower case with a blank after each word, so "ab c" and "a bc" stay
    // different. A line with fewer than two words gives a shorter key, a blank line an empty one.
    static std::string firstTwoWords(std::string_view line)
    {
        const std::vector<Word> words = splitWords(line, 0);
        std::string key;
        for (std::size_t index = 0; index < words.size() && index < 2; ++index)
            key += lowerWindows1252(words[index].text) + " ";
        return key;
    }

    // Takes the last word at or before the guide line and returns its page line. The words must be
    // sorted by line, as the loop stops at the first later one; if even the first word is later,
    // the result is 0.
    static int nearestPageLine(const std::vector<Word>& words, const std::vector<int>& pageLineOfWord,
                               int guideLine)
    {
        int line = 0;
        for (std::size_t index = 0; index < words.size() && words[index].line <= guideLine; ++index)
            line = pageLineOfWord[index];
        return line;
    }

    const GuideText& m_guide;
    const std::vector<PageFile>& m_pages;
    const std::vector<int>& m_pageOfNode;
    GuideReading& m_reading;
};

} // namespace

// The names appear in findings and are read back by faultKindFromName, so they must stay distinct.
// The question mark is the answer for a value that is none of the kinds.
std::string_view faultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Words:
        return "words";
    case FaultKind::Raw:
        return "raw";
    case FaultKind::Links:
        return "links";
    case FaultKind::Nodes:
        return "nodes";
    case FaultKind::Commands:
        return "commands";
    }
    return "?";
}

// Compares with the names from faultKindName, exactly and with case. On failure kind keeps its old
// value. A new kind must also be listed in kFaultKinds to be found here.
bool faultKindFromName(std::string_view name, FaultKind& kind)
{
    for (const FaultKind candidate : kFaultKinds) {
        if (faultKindName(candidate) == name) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

std::vector<int> alignSequences(const std::vector<std::string_view>& a,
                                const std::vector<std::string_view>& b)
{
    // alignRange writes pairs and nothing else, so the -1 for elements without a partner has to be
    // set here.
    std::vector<int> match(a.size(), -1);
    alignRange(a, b, 0, static_cast<int>(a.size()), 0, static_cast<int>(b.size()), match);
    return match;
}

GuideReading compareGuideWithPages(const GuideText& guide, const std::vector<PageFile>& pages)
{
    GuideReading reading;
    reading.pageOfNode = mapNodesToPages(guide, pages);

    // The map is ordered, so the group without a page is checked first and the others follow in
    // page order.
    std::map<int, std::vector<std::size_t>> nodesOnPage; // page -1 holds the nodes without one
    for (std::size_t node = 0; node < guide.nodes.size(); ++node) {
        const int page = reading.pageOfNode[node];
        std::vector<std::size_t>& group = nodesOnPage[page];
        // The first node on a page is as it should be, and each further one is a fault: three
        // nodes on one page make two. A node without a page is a fault each time.
        if (page < 0 || !group.empty()) {
            const std::string what = page < 0 ? "node " + inQuotes(guide.nodes[node].name) + " has no page"
                                              : "node " + inQuotes(guide.nodes[node].name)
                    + " shares its page with node " + inQuotes(guide.nodes[group.front()].name);
            ++reading.count(FaultKind::Nodes);
            reading.findings.push_back(
                { FaultKind::Nodes, guide.nodes[node].line,
                  page < 0 ? std::string() : pages[static_cast<std::size_t>(page)].name, 0, 1, what });
        }
        // Added after the test above; otherwise each node would find itself in the group and be
        // reported as sharing.
        group.push_back(node);
    }
    GroupCheck check(guide, pages, reading.pageOfNode, reading);
    for (const auto& [page, nodes] : nodesOnPage)
        check.check(nodes, page);

    // Orders by kind and then by guide line. The stable sort keeps findings that agree in both in
    // the order in which the checks made them.
    std::stable_sort(reading.findings.begin(), reading.findings.end(),
                     [](const Finding& left, const Finding& right) {
                         if (left.kind != right.kind)
                             return left.kind < right.kind;
                         return left.guideLine < right.guideLine;
                     });
    return reading;
}

std::vector<PageFile> readPageFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Accepts four digits and ".html", so "0001.html" is read and "index.html" is not. The
        // size is tested first, which makes the step to begin() + 4 valid.
        if (name.size() == 9 && name.ends_with(".html")
            && std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
            names.push_back(name);
    }
    // The directory may list its files in any order, but mapNodesToPages relies on the order of
    // the pages. As the numbers have a fixed width, sorting by name also sorts by number.
    std::sort(names.begin(), names.end());
    std::vector<PageFile> pages;
    for (const std::string& name : names) {
        // Binary mode keeps the bytes and line ends as they are in the file. A file that cannot be
        // opened is read as empty text and still keeps its place in the list.
        std::ifstream file(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        pages.push_back({ name, readPage(bytes, name) });
    }
    return pages;
}

} // namespace tessarine::reading
