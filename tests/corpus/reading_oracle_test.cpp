// The reader that the corpus reading test measures pages against: small guides and small pages, each
// row with what a reader must see.
#include "readingcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace tessarine::reading {
namespace {

using namespace std::string_literals;

// One line per node: its name, its words, then one line per button.
std::string describe(const GuideText& guide)
{
    // The result is compared as one string, so spacing and order here are part of the expected
    // readings in kGuideCases; a change to this layout has to be made in those strings too.
    std::ostringstream out;
    for (const GuideNode& node : guide.nodes) {
        out << node.name << ":";
        for (const Word& word : node.words)
            out << " " << word.text;
        out << "\n";
        for (const GuideButton& button : node.buttons) {
            out << "  [" << button.label << "] " << button.action;
            if (!button.target.empty())
                out << " " << button.target;
            // A target line of 0 means the link names no line, and then nothing is printed for it.
            if (button.targetLine > 0)
                out << " line " << button.targetLine;
            // A name carried by several nodes gives one arrow per node, as in "link B -> node 1 ->
            // node 2", and a button that leads to no node gets no arrow. Node numbers count from
            // 0.
            for (const std::size_t target : button.targetNodes)
                out << " -> node " << target;
            out << "\n";
        }
        for (const auto& [line, count] : node.markupAsText)
            out << "  @{ as text on line " << line << (count > 1 ? " x" + std::to_string(count) : "") << "\n";
    }
    return out.str();
}

struct GuideCase {
    const char* name;
    // A std::string and not a pointer, because one guide holds a zero byte. That literal carries
    // the s suffix, which keeps its full length; a plain literal would end at the zero byte.
    std::string guide;
    const char* reading;
};

class GuideReader : public ::testing::TestWithParam<GuideCase> { };

TEST_P(GuideReader, ReaderSeesTheseWordsAndButtons)
{
    EXPECT_EQ(describe(readGuide(GetParam().guide)), GetParam().reading);
}

const GuideCase kGuideCases[] = {
    {"OnlyNodeBodiesAreShownAndCommandLinesAreNot",
        "@database x.guide\n@author Me\nstray words\n@node main \"Main page\"\n@title Main\n@toc main\n"
        "Hello  world\n@remark not shown\n@endnode\nbetween nodes\n@NODE two\ntext\n@ENDNODE\n",
        "main: Hello world\ntwo: text\n"},
    {"CommandWordsAfterOtherTextAreText",
        "@node main\nMail robert@next.example.org, see @next week and @node x\n @endnode here\n@endnode\n",
        "main: Mail robert@next.example.org, see @next week and @node x @endnode here\n"},
    {"NodeLineEndsANodeWhoseEndIsMissing", "@node a\nfirst\n@node b \"Bee\"\nsecond\n@endnode\n",
        "a: first\nb: second\n"},
    {"LinesEndAtLfCrCrLfAndZeroBytes", "@node a\rone\r\ntwo\0three\n\nfour"s,
        "a: one two three four\n"},
    {"AttributeCommandsShowNothing",
        "@node a\n@{b}bold@{ub} @{fg shine}sh@{fg text}ine @{apen 3}x@{apen 1} @{lindent 2}@{pari 1}@{pard}"
        "@{jcenter}@{settabs 4 8}@{cleartabs}@{code}@{plain}@{body}@{unknown thing}y @{u}@{i}z@{ui}@{uu}\n",
        "a: bold shine x y z\n"},
    {"TabLineAndParSeparateWordsAndTheFormatNamesItself",
        "@node a\none@{tab}two@{line}three@{par}four @{AmigaGuide}-Text\n",
        "a: one two three four AmigaGuide\xAE-Text\n"},
    {"EscapesGiveALiteralAtAndBackslash", "@node a\n\\@{b} not bold, C:\\\\dir and \\n\n",
        "a: @{b} not bold, C:\\dir and \\n\n  @{ as text on line 2\n"},
    {"UnclosedCommandCountsAsWritten", "@node a\nsee @{b}this @{\"Go\" link a and on\n@{fg shine text\n",
        "a: see this @{\"Go\" link a and on @{fg shine text\n  @{ as text on line 2\n  @{ as text on line 3\n"},
    {"ButtonFormsThatReadersMeet",
        "@node main\n@{\"About\"link about} @{\"Go\" LINK about} @{\"One\"                 link about}"
        " @{ \"Two words\" alink \"Two words\"} @{\"\" link about} @{\"Line\" link about 3} @{\"Q\" link \"about\" 12}"
        "\n@endnode\n@node about\n@endnode\n@node \"Two words\"\n@endnode\n",
        "main: About Go One Two words Line Q\n"
        "  [About] link about -> node 1\n  [Go] link about -> node 1\n  [One] link about -> node 1\n"
        "  [Two words] alink Two words -> node 2\n  [] link about -> node 1\n"
        "  [Line] link about line 3 -> node 1\n  [Q] link about line 12 -> node 1\n"
        "about:\nTwo words:\n"},
    {"CommandButtonsShowTheirLabelAndLeadNowhere",
        "@node main\n@{\"Beep\" beep} @{\"Run\" rx \"script.rexx\"} @{\"Shell\" system \"dir\"} @{\"Bye\" quit}"
        " @{\"Own\" link other.guide/main} @{\"Lost\" link Nowhere} @{\"Bob's\" link main}\n",
        "main: Beep Run Shell Bye Own Lost Bob's\n  [Beep] beep\n  [Run] rx\n  [Shell] system\n  [Bye] quit\n"
        "  [Own] link other.guide/main\n  [Lost] link Nowhere\n  [Bob's] link main -> node 0\n"},
    {"LabelAndTextAroundItFormWords", "@node a\n(@{\"x\" link a}) pre@{b}fix\n", "a: (x) prefix\n  [x] link a -> node 0\n"},
    {"MacrosShowTheirTextWithArguments",
        "@macro hl \"@{b}$1@{ub}\"\n@macro box \"[@{hl $1}]\"\n@macro loop \"@{loop}x\"\n@node a\n"
        "@{hl \"two words\"} @{box inner} @{HL} @{loop}\n",
        "a: two words [inner] xxxxxxxx\n"},
    {"SoftHyphenAndNoBreakSpace", "@node a\nco\xAD" "op one\xA0two\n", "a: co-op one two\n"},
    {"DuplicateNodeNamesAreAllTargets", "@node a\n@{\"x\" link B}\n@endnode\n@node b\n@endnode\n@node B\n@endnode\n",
        "a: x\n  [x] link B -> node 1 -> node 2\nb:\nB:\n"},
};

// The case names become part of the test names, so they must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Guides, GuideReader, ::testing::ValuesIn(kGuideCases),
    [](const ::testing::TestParamInfo<GuideCase>& info) { return std::string(info.param.name); });

// The words of a page's body and one line per button.
std::string describe(const PageText& page)
{
    std::ostringstream out;
    // The address tells the first word from a later word with the same text, so exactly the gaps
    // between words get a blank.
    for (const Word& word : page.words)
        out << (&word == &page.words.front() ? "" : " ") << word.text;
    out << "\n";
    for (const PageButton& button : page.buttons) {
        // The label is printed as it was read, with its no-break spaces, while the same label
        // among the words above is split at them. That is why one row expects "Two words." in the
        // text and \xA0 in the button.
        out << "  [" << button.label << "] line " << button.line << " ";
        // An alert or an external link has no page to show, so these two are asked first. A link
        // inside the pages prints its page and, if it has one, its anchor: "0005.html#12".
        if (button.isAlert)
            out << "alert";
        else if (button.isExternal)
            out << "external";
        else
            out << button.page << (button.anchor.empty() ? "" : "#" + button.anchor);
        out << "\n";
    }
    // The count is left out here, so these rows check which lines show markup but not how often;
    // the Comparison rows check the amount.
    for (const auto& [line, count] : page.markupShown)
        out << "  @{ shown on line " << line << "\n";
    return out.str();
}

std::string pageWithBody(const std::string& body)
{
    return "<html>\r\n<head>\r\n<title>x.guide - Main</title>\r\n</head>\r\n<body>\r\n<pre>\r\n"
           "<!-- Start actual data -->\r\n"
        + body + "<!-- End actual data -->\r\n</pre>\r\n</body>\r\n</html>\r\n";
}

struct PageCase {
    const char* name;
    const char* body; // lines ended by CR LF; the first is page line 8
    const char* reading;
};

class PageReader : public ::testing::TestWithParam<PageCase> { };

TEST_P(PageReader, ReaderSeesTheseWordsAndButtons)
{
    // The page's own name matters to the reading: a button whose target is empty leads back to its
    // own page, so the row with href='' expects 0003.html.
    EXPECT_EQ(describe(readPage(pageWithBody(GetParam().body), "0003.html")), GetParam().reading);
}

const PageCase kPageCases[] = {
    {"TagsAreStrippedAndEntitiesDecoded",
        "<b>Bold</b> a &lt;b&gt; &amp; c&nbsp;d Bob&acute;s &#65;&#x42; &bogus; 5 < 6\r\n<!-- note --><i>x</i>\r\n",
        "Bold a <b> & c d Bob\xB4s AB &bogus; 5 < 6 x\n"},
    {"ButtonsShowTheirValueWhereTheyStand",
        "See <!-- \xA4" "b\xA4 --><input class=\"button2\" type=\"button\" "
        "onclick=\"window.location.href='0005.html#12'\" value=\"&nbsp;Two&nbsp;words\">. end\r\n",
        "See Two words. end\n  [\xA0Two\xA0words] line 8 0005.html#12\n"},
    {"AlertButtonsShowTheirLabelAndLeadNowhere",
        "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [x]- is not "
        "supported\\nSeems to be external.');\" value=\"Go\">\r\n",
        "Go\n  [Go] line 8 alert\n"},
    {"UnclosedValueSwallowsWhatABrowserSwallows",
        "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='' value=\"&nbsp;\">x. "
        "<input type=\"button\" onclick=\"window.location.href='0002.html'\" value=\"Author\">\r\n",
        "x. Author\n  [] line 8 0003.html\n  [Author] line 8 0002.html\n"},
    {"LinksAndScriptsAndAnchorLines",
        "<a name=\"3\"></a>\r\n<script language=\"javascript\">document.title = \"x\";</script>\r\n"
        "<a href=\"http://x/pub\">http://x/pub</a> <a href=\"0004.html#2\">Next <b>one</b></a>\r\n",
        "http://x/pub Next one\n  [http://x/pub] line 10 external\n  [Next one] line 10 0004.html#2\n"},
    {"RawMarkupIsCountedPerLine", "a @{\"Go\" LINK about} and @{b}\r\nclean\r\n",
        "a @{\"Go\" LINK about} and @{b} clean\n  @{ shown on line 8\n"},
};

INSTANTIATE_TEST_SUITE_P(Pages, PageReader, ::testing::ValuesIn(kPageCases),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(PageReader, BodyIsOnlyWhatStandsBetweenTheDataMarkers)
{
    const PageText page = readPage("<title>t &amp; u</title>\r\nhead\r\n<!-- Start actual data -->\r\nbody\r\n"
                                   "<!-- End actual data -->\r\nfoot\r\n",
        "0001.html");
    EXPECT_EQ(page.title, "t & u");
    EXPECT_EQ(page.firstBodyLine, 4);
    EXPECT_EQ(describe(page), "body\n");
    // Without markers there is no body, so the page has no words, rather than counting as body
    // from end to end.
    EXPECT_TRUE(readPage("no markers\r\n", "0001.html").words.empty());
}

struct AlignmentCase {
    const char* name;
    std::vector<std::string_view> a;
    std::vector<std::string_view> b;
    // One entry per element of a: its partner's index in b, or -1 when it has none.
    std::vector<int> match;
};

class Alignment : public ::testing::TestWithParam<AlignmentCase> { };

TEST_P(Alignment, PairsEqualElementsInOrder)
{
    EXPECT_EQ(alignSequences(GetParam().a, GetParam().b), GetParam().match);
}

// In the row with repeated words, the first "the" pairs from the front, the last "the" and "y"
// from the back, and b is then used up, which leaves the middle "the" at -1. In the row with the
// moved word, a, b and c keep their order and pair with 1, 2 and 3; d would have to cross them and
// stays unpaired, so a move costs one word and not four.
const AlignmentCase kAlignmentCases[] = {
    {"Equal", {"a", "b", "c"}, {"a", "b", "c"}, {0, 1, 2}},
    {"LostInTheMiddle", {"a", "x", "y", "b"}, {"a", "b"}, {0, -1, -1, 1}},
    {"ExtraOnThePage", {"a", "b"}, {"a", "@{", "b", "}"}, {0, 2}},
    {"ChangedWord", {"Don't", "stop"}, {"Don\xB4t", "stop"}, {-1, 1}},
    {"RepeatedWordsAreNotTakenTwice", {"the", "x", "the", "y", "the"}, {"the", "y", "the"}, {0, -1, -1, 1, 2}},
    {"MovedWordCountsOnce", {"a", "b", "c", "d"}, {"d", "a", "b", "c"}, {1, 2, 3, -1}},
    {"NothingOnThePage", {"a", "b"}, {}, {-1, -1}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Alignment, ::testing::ValuesIn(kAlignmentCases),
    [](const ::testing::TestParamInfo<AlignmentCase>& info) { return std::string(info.param.name); });

// Builds a page the way readPageFolder would return it. The number may have at most four digits,
// since the padding below is an unsigned subtraction.
PageFile pageFile(int number, const std::string& title, const std::string& body)
{
    std::string name = std::to_string(number) + ".html";
    // "1.html" has six characters and gets three zeros, which gives "0001.html", the name that the
    // buttons in the comparison rows point to.
    name.insert(0, 9 - name.size(), '0');
    std::string text = "<title>g - " + title + "</title>\r\n<!-- Start actual data -->\r\n" + body
        + "<!-- End actual data -->\r\n";
    return {name, readPage(text, name)};
}

// The target goes in unchanged, so a row can ask for a wrong page or leave out the anchor.
std::string button(const std::string& target, const std::string& label)
{
    return "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='" + target + "'\" value=\""
        + label + "\">";
}

// The label is still there for the reader, so its words count as arrived while the link counts as
// a fault.
std::string alertButton(const std::string& label)
{
    return "<input type=\"button\" onclick=\"javascript:alert('no');\" value=\"" + label + "\">";
}

struct ComparisonCase {
    const char* name;
    const char* guide;
    std::vector<std::pair<std::string, std::string>> pages; // title, body
    std::array<int, 4> counts; // words, raw, links, nodes
    std::vector<int> pageOfNode;
};

class Comparison : public ::testing::TestWithParam<ComparisonCase> { };

TEST_P(Comparison, CountsWhatTheReaderMisses)
{
    std::vector<PageFile> pages;
    // Pages are numbered from 1 in the order of the row, so the first is 0001.html, whereas
    // pageOfNode holds indexes from 0.
    for (const auto& [title, body] : GetParam().pages)
        pages.push_back(pageFile(static_cast<int>(pages.size()) + 1, title, body));
    const GuideReading reading = compareGuideWithPages(readGuide(GetParam().guide), pages);
    // These lines serve as the message of a failed count, so that the log names the findings
    // behind the numbers.
    std::ostringstream findings;
    for (const Finding& finding : reading.findings)
        findings << faultKindName(finding.kind) << " guide " << finding.guideLine << " " << finding.page << ":"
                 << finding.pageLine << " " << finding.what << "\n";
    EXPECT_EQ(reading.counts, GetParam().counts) << findings.str();
    EXPECT_EQ(reading.pageOfNode, GetParam().pageOfNode);
}

constexpr const char* kTwoNodes = "@node main \"Main\"\nSee @{\"the other\" link other 2} now.\n@{b}Bold@{ub} "
                                  "text\n@endnode\n@node other \"Other\"\nOther words here.\n@endnode\n";

// In the row with lost words, "now.", "Bold" and "text" are missing from the first page and
// "words" from the second, which makes four: "@{b}Bold" is a different word from "Bold". In the
// row with the swallowed node, b sits on the page of a, so c is on the second page. The button to
// 0003.html is then wrong although it would be right with one page per node.
const ComparisonCase kComparisonCases[] = {
    {"WholePages", kTwoNodes,
        {{"Main", "See " + button("0002.html#2", "the&nbsp;other") + " now.\r\n<b>Bold</b> text\r\n"},
            {"Other", "Other words here.\r\n"}},
        {0, 0, 0, 0}, {0, 1}},
    {"LostWordsRawMarkupAndAlert", kTwoNodes,
        {{"Main", "See " + alertButton("the other") + "\r\n@{b}Bold</b>\r\n"}, {"Other", "Other here.\r\n"}},
        {4, 1, 1, 0}, {0, 1}},
    {"LinkToAnotherPageOrLine", kTwoNodes,
        {{"Main", "See " + button("0001.html", "the other") + " now.\r\nBold text\r\n"},
            {"Other", "Other words here.\r\n"}},
        {0, 0, 1, 0}, {0, 1}},
    {"ButtonWithoutItsLabelIsMissing", kTwoNodes,
        {{"Main", "See the other now.\r\nBold text\r\n"}, {"Other", "Other words here.\r\n"}}, {0, 0, 1, 0}, {0, 1}},
    {"SwallowedNodeSharesThePageAndSkewsLinks",
        "@node a \"A\"\nalpha words @{\"to c\" link c}\n@node b \"B\"\nbeta words\n@endnode\n"
        "@node c \"C\"\ngamma words\n@endnode\n",
        {{"A", "alpha words " + button("0003.html", "to c") + "\r\n@node b \"B\"\r\nbeta words\r\n"},
            {"C", "gamma words\r\n"}},
        {0, 0, 1, 1}, {0, 0, 1}},
    {"GuideWithoutPagesLosesEverything", "@node a\none two\n@endnode\n", {}, {2, 0, 0, 1}, {-1}},
    {"MarkupTheGuideShowsAsTextIsNotRaw", "@node a\nwrite \\@{b} or @{\"unclosed\n",
        {{"a", "write @{b} or @{\"unclosed\r\n"}}, {0, 0, 0, 0}, {0}},
};

INSTANTIATE_TEST_SUITE_P(Guides, Comparison, ::testing::ValuesIn(kComparisonCases),
    [](const ::testing::TestParamInfo<ComparisonCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessarine::reading
