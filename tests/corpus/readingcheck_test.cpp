// Holding pages against the guide reader: the alignment of words and the counts of each kind of
// fault, on small guides and hand-written pages.
#include "readingcheck.h"

#include <array>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tessarine::reading {
namespace {

// match has one entry for each element of a: the index of its partner in b, or -1. The views point
// into string literals, so they stay valid for the whole run.
struct AlignmentCase {
    const char* name;
    std::vector<std::string_view> a;
    std::vector<std::string_view> b;
    std::vector<int> match;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure names the case instead
// of dumping the bytes of the struct.
void PrintTo(const AlignmentCase& c, std::ostream* out)
{
    *out << c.name;
}

class Alignment : public ::testing::TestWithParam<AlignmentCase> { };

TEST_P(Alignment, PairsEqualElementsInOrder)
{
    EXPECT_EQ(alignSequences(GetParam().a, GetParam().b), GetParam().match);
}

// In RepeatedWordsAreNotTakenTwice either of the first two "the" could pair with b[0] at the same
// length; the row demands the first, so the second gets -1. In MovedWordCountsOnce keeping a, b
// and c leaves only d without a partner, where pairing d would lose three words.
const AlignmentCase kAlignmentCases[] = {
    { "Equal", { "a", "b", "c" }, { "a", "b", "c" }, { 0, 1, 2 } },
    { "LostInTheMiddle", { "a", "x", "y", "b" }, { "a", "b" }, { 0, -1, -1, 1 } },
    { "ExtraOnThePage", { "a", "b" }, { "a", "@{", "b", "}" }, { 0, 2 } },
    { "ChangedWord", { "Don't", "stop" }, { "Don\xB4t", "stop" }, { -1, 1 } },
    { "RepeatedWordsAreNotTakenTwice",
      { "the", "x", "the", "y", "the" },
      { "the", "y", "the" },
      { 0, -1, -1, 1, 2 } },
    { "MovedWordCountsOnce", { "a", "b", "c", "d" }, { "d", "a", "b", "c" }, { 1, 2, 3, -1 } },
    { "NothingOnThePage", { "a", "b" }, {}, { -1, -1 } },
};

INSTANTIATE_TEST_SUITE_P(Sequences, Alignment, ::testing::ValuesIn(kAlignmentCases),
                         [](const ::testing::TestParamInfo<AlignmentCase>& info) {
                             return std::string(info.param.name);
                         });

// Goes through readPage, so the comparison works on pages as the reader yields them. The body must
// bring its own CR LF, as the end mark follows it directly.
PageFile pageFile(int number, const std::string& title, const std::string& body)
{
    std::string name = std::to_string(number) + ".html";
    // Pads to nine characters, four digits and ".html": "5.html" has six and gets three zeros,
    // "0005.html". The subtraction is unsigned, so number may have at most four digits.
    name.insert(0, 9 - name.size(), '0');
    std::string text = "<title>g - " + title + "</title>\r\n<!-- Start actual data -->\r\n" + body
        + "<!-- End actual data -->\r\n";
    return { name, readPage(text, name) };
}

std::string button(const std::string& target, const std::string& label)
{
    return "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='" + target
        + "'\" value=\"" + label + "\">";
}

// A button with a label but no target page: its label still counts as words shown, while its link
// counts as a fault.
std::string alertButton(const std::string& label)
{
    return "<input type=\"button\" onclick=\"javascript:alert('no');\" value=\"" + label + "\">";
}

struct ComparisonCase {
    const char* name;
    const char* guide;
    std::vector<std::pair<std::string, std::string>> pages; // title, body
    std::array<int, 5> counts; // words, raw, links, nodes, commands
    // Counts pages from 0, so 0 means 0001.html.
    std::vector<int> pageOfNode;
};

void PrintTo(const ComparisonCase& c, std::ostream* out)
{
    *out << c.name;
}

class Comparison : public ::testing::TestWithParam<ComparisonCase> { };

TEST_P(Comparison, CountsWhatTheReaderMisses)
{
    std::vector<PageFile> pages;
    // Numbers the pages from 1 in the order of the row, so that a button to 0002.html means the
    // second entry.
    for (const auto& [title, body] : GetParam().pages)
        pages.push_back(pageFile(static_cast<int>(pages.size()) + 1, title, body));
    const GuideReading reading = compareGuideWithPages(readGuide(GetParam().guide), pages);
    // A wrong count does not tell which word or link caused it, so the findings are listed for the
    // failure message.
    std::ostringstream findings;
    for (const Finding& finding : reading.findings)
        findings << faultKindName(finding.kind) << " guide " << finding.guideLine << " " << finding.page
                 << ":" << finding.pageLine << " " << finding.what << "\n";
    EXPECT_EQ(reading.counts, GetParam().counts) << findings.str();
    EXPECT_EQ(reading.pageOfNode, GetParam().pageOfNode);
}

constexpr const char* kTwoNodes
    = "@node main \"Main\"\nSee @{\"the other\" link other 2} now.\n@{b}Bold@{ub} "
      "text\n@endnode\n@node other \"Other\"\nOther words here.\n@endnode\n";

// "#line2" passes and "#line12" does not, so the anchor's whole number counts, not its last digit.
// In SwallowedNodeSharesThePageAndSkewsLinks three nodes meet two pages: b shares the first page
// with a (nodes 1), its "@node" line shows as text (commands 1), and c is on 0002.html while the
// button leads to 0003.html (links 1). An escaped "\@title" or "\@{b}" is text in the guide, so a
// page that shows it adds no fault.
const ComparisonCase kComparisonCases[] = {
    { "WholePages",
      kTwoNodes,
      { { "Main", "See " + button("0002.html#2", "the&nbsp;other") + " now.\r\n<b>Bold</b> text\r\n" },
        { "Other", "Other words here.\r\n" } },
      { 0, 0, 0, 0, 0 },
      { 0, 1 } },
    { "LostWordsRawMarkupAndAlert",
      kTwoNodes,
      { { "Main", "See " + alertButton("the other") + "\r\n@{b}Bold</b>\r\n" },
        { "Other", "Other here.\r\n" } },
      { 4, 1, 1, 0, 0 },
      { 0, 1 } },
    { "LinkToAnotherPageOrLine",
      kTwoNodes,
      { { "Main", "See " + button("0001.html", "the other") + " now.\r\nBold text\r\n" },
        { "Other", "Other words here.\r\n" } },
      { 0, 0, 1, 0, 0 },
      { 0, 1 } },
    { "AnchorMayNameItsLineInItsOwnWay",
      kTwoNodes,
      { { "Main", "See " + button("0002.html#line2", "the other") + " now.\r\nBold text\r\n" },
        { "Other", "Other words here.\r\n" } },
      { 0, 0, 0, 0, 0 },
      { 0, 1 } },
    { "AnchorOfAnotherLine",
      kTwoNodes,
      { { "Main", "See " + button("0002.html#line12", "the other") + " now.\r\nBold text\r\n" },
        { "Other", "Other words here.\r\n" } },
      { 0, 0, 1, 0, 0 },
      { 0, 1 } },
    { "ButtonWithoutItsLabelIsMissing",
      kTwoNodes,
      { { "Main", "See the other now.\r\nBold text\r\n" }, { "Other", "Other words here.\r\n" } },
      { 0, 0, 1, 0, 0 },
      { 0, 1 } },
    { "SwallowedNodeSharesThePageAndSkewsLinks",
      "@node a \"A\"\nalpha words @{\"to c\" link c}\n@node b \"B\"\nbeta words\n@endnode\n"
      "@node c \"C\"\ngamma words\n@endnode\n",
      { { "A", "alpha words " + button("0003.html", "to c") + "\r\n@node b \"B\"\r\nbeta words\r\n" },
        { "C", "gamma words\r\n" } },
      { 0, 0, 1, 1, 1 },
      { 0, 0, 1 } },
    { "GuideWithoutPagesLosesEverything", "@node a\none two\n@endnode\n", {}, { 2, 0, 0, 1, 0 }, { -1 } },
    { "CommandLinesShownAsText",
      "@node a\nfirst\n@remark a note\n\\@title as text\n@endnode\n",
      { { "a", "first\r\n@remark a note\r\n@title as text\r\n" } },
      { 0, 0, 0, 0, 1 },
      { 0 } },
    { "MarkupTheGuideShowsAsTextIsNotRaw",
      "@node a\nwrite \\@{b} or @{\"unclosed\n",
      { { "a", "write @{b} or @{\"unclosed\r\n" } },
      { 0, 0, 0, 0, 0 },
      { 0 } },
};

INSTANTIATE_TEST_SUITE_P(Guides, Comparison, ::testing::ValuesIn(kComparisonCases),
                         [](const ::testing::TestParamInfo<ComparisonCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tessarine::reading
