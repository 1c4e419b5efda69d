/*
 * Checks how single body lines and short guides are converted, mostly by properties that must hold
 * for random input and not by exact pages. Random lines are glued from a fixed list of pieces,
 * converted through a small fixture with known nodes and macros, and handed to helpers that
 * inspect the resulting markup. The generators have fixed seeds, so a failing line comes back on
 * the next run. Style and notes live in the fixture and carry over from line to line, so a test
 * that starts a new page has to reset the style itself.
 */
#include "base/cp1252.h"
#include "convert/bodyline.h"
#include "convert/macros.h"
#include "convert/tables.h"
#include "convert/tagtable.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace tessarine::convert {
namespace {

// Pieces that the conversion steps react to, glued at random into lines and short guides.
const std::vector<Text>& interestingPieces()
{
    // Many pieces are deliberately incomplete, so that gluing them yields unclosed tags, stray
    // quotes and odd nesting. Some imitate markup that the program writes, such as "<input
    // class=", to show that guide text cannot pass for it. "Main", "Intro" and "My Node" match
    // rows of LineFixture, "Nowhere" does not, and the m and loop calls match its macros. Adding
    // or reordering pieces changes what the seeded tests draw.
    static const std::vector<Text> pieces = {
        u"@{",
        u"@{\"",
        u"@{ \"",
        u"\"",
        u" link ",
        u"link",
        u"LINK",
        u" ALINK ",
        u"\" system \"",
        u"}",
        u" }",
        u" 0}",
        u" 12}",
        u"<",
        u">",
        u"&gt;",
        u"&lt;",
        u"&not",
        u"&",
        u"\\",
        u"\\@",
        u"'",
        u"\t",
        u" ",
        u"  ",
        u"      ",
        u"http://",
        u"https://x.org/a?b&c",
        u"ftp://",
        u"HTTP://",
        u"(",
        u")",
        u"\u00FC",
        u"\u00AD",
        u"\x0C",
        u"@{b}",
        u"@{ub}",
        u"@{i}",
        u"@{ui}",
        u"@{u}",
        u"@{uu}",
        u"@{plain}",
        u"@{fg shine}",
        u"@{fg fill}",
        u"@{fg text}",
        u"@{bg shadow}",
        u"@{bg back}",
        u"@{apen 3}",
        u"@{apen 1}",
        u"@{bpen 2}",
        u"@{bpen 0}",
        u"@{line}",
        u"@{par}",
        u"@{tab}",
        u"@{jcenter}",
        u"@{settabs 4 8}",
        u"@gt;",
        u"@{foo}",
        u"@{m \"arg\"}",
        u"@{loop}",
        u"@node",
        u"@endnode",
        u"@title ",
        u"@next",
        u"@Index",
        u"value=",
        u"\">",
        u"<input class=",
        u"javascript:alert('",
        u".html'",
        u"Main",
        u"Intro",
        u"My Node",
        u"Nowhere",
        u"dir\\x",
        u"a",
        u"12",
        u"|",
        u".",
        u"!",
        u"&#39;",
        u"</script>",
        u"@{\"Two words\" beep}",
        u"@{\"x\" link Intro}",
        u"@{\"y\" link}",
        u"@{\"z\" link \"My Node\" 3}",
        u"@{\"w\" link Nowhere}",
        u"@{\"v\"link intro 2}",
        u"@{\"\" rx \"a.rexx\"}",
        u"@{\"b\"}",
    };
    return pieces;
}

// The number of pieces is drawn from 0 to maxPieces inclusive, so an empty line is possible, and a
// piece may occur more than once.
Text randomLine(std::mt19937& random, std::size_t maxPieces)
{
    const auto& pieces = interestingPieces();
    std::uniform_int_distribution<std::size_t> count(0, maxPieces);
    // Both bounds of the distribution are inclusive, hence the last index and not the size.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    Text line;
    for (std::size_t i = count(random); i > 0; --i)
        line += pieces[pick(random)];
    return line;
}

// Every "<" of a page line begins markup that the conversion writes itself; guide text never
// becomes an element.
bool onlyProgramMarkup(TextView line)
{
    // These are prefixes: an entry stops at the opening quote where the attribute's value varies.
    // The button stands here twice because the search below also stops at the "<input" that
    // follows the "<!--" marker.
    static const std::vector<Text> starts = {
        u"<!-- \u00A4b\u00A4 --><input class=\"button2\" type=\"button\" onclick=\"",
        u"<input class=\"button2\" type=\"button\" onclick=\"",
        u"<a href=\"",
        u"</a>",
        u"<script language=\"javascript\">document.title = \"",
        u"</script>",
        u"<b>",
        u"</b>",
        u"<u>",
        u"</u>",
        u"<i>",
        u"</i>",
        u"<span style=\"",
        u"<span class=\"",
        u"</span>",
        u"<br>",
    };
    // A title script holds its text in a string; only its frame is checked.
    if (startsWith(line, u"<script language=\"javascript\">document.title = \""))
        return endsWith(line, u"\";</script>") && countOf(toLower(line), u"</script") == 1;
    for (std::size_t at = line.find(u'<'); at != TextView::npos; at = line.find(u'<', at + 1)) {
        const TextView rest = line.substr(at);
        if (std::none_of(starts.begin(), starts.end(),
                         [&](const Text& start) { return startsWith(rest, start); }))
            return false;
    }
    return true;
}

// Every button ends its onclick and its value: the rest of the line is outside the element.
bool buttonsAreClosed(TextView line)
{
    constexpr TextView kOnclick = u"onclick=\""sv;
    for (std::size_t at = line.find(kOnclick); at != TextView::npos; at = line.find(kOnclick, at + 1)) {
        // The first quote after the start ends the attribute, as it would in a browser. A raw
        // quote from guide text would therefore cut the onclick short and fail the comparison with
        // the 9 characters of "\" value=\"".
        const std::size_t onclickEnd = line.find(u'"', at + kOnclick.size());
        if (onclickEnd == TextView::npos || line.substr(onclickEnd, 9) != u"\" value=\""sv)
            return false;
        // The search starts at the first character of the value, so an empty value is accepted
        // too.
        const std::size_t valueEnd = line.find(u'"', onclickEnd + 9);
        if (valueEnd == TextView::npos || line.substr(valueEnd, 2) != u"\">"sv)
            return false;
        const TextView script = line.substr(at + kOnclick.size(), onclickEnd - at - kOnclick.size());
        if (!startsWith(script, u"window.location.href='"sv) && !startsWith(script, u"javascript:alert('"sv))
            return false;
        if (!endsWith(script, u"'"sv) && !endsWith(script, u"');"sv))
            return false;
    }
    return true;
}

// Opening and closing tags of a page body pair up, spans nested in one another: what the browser
// would build is what the tags say.
// Returns the page up to the first tag that does not, or "" when they all do.
Text tagsPairUp(TextView page)
{
    // A stack of the open elements, innermost last, holding "span" or the single letter of the
    // tag. For "<b><span></b>" it holds b and span when "</b>" comes, and the span above b makes
    // the page fail. "<span><b></span></b>" passes: the span is taken out from under b, which
    // stays open until its own tag.
    std::vector<Text> open;
    for (std::size_t at = page.find(u'<'); at != TextView::npos; at = page.find(u'<', at + 1)) {
        const std::size_t end = page.find(u'>', at);
        const Text tag(page.substr(at, end - at + 1));
        if (startsWith(tag, u"<span"sv) || tag == u"<b>" || tag == u"<i>" || tag == u"<u>") {
            open.push_back(startsWith(tag, u"<span"sv) ? Text(u"span") : tag.substr(1, 1));
        } else if (tag == u"</span>") {
            // The innermost span is closed, and nothing but bold, italics and underline inside it.
            auto span = std::find(open.rbegin(), open.rend(), u"span");
            if (span == open.rend())
                return Text(page.substr(0, at + 7));
            // The base of a reverse iterator points one past its element, so the step back is
            // needed to erase the span itself.
            open.erase(std::prev(span.base()));
        } else if (tag == u"</b>" || tag == u"</i>" || tag == u"</u>") {
            const Text name = tag.substr(2, 1);
            auto found = std::find(open.rbegin(), open.rend(), name);
            // A span inside it would be ended with it.
            if (found == open.rend() || std::find(open.rbegin(), found, u"span") != found)
                return Text(page.substr(0, at + 4));
            open.erase(std::prev(found.base()));
        }
    }
    // Tags still open when the page ends are not reported; a closing tag without a valid partner
    // is.
    return {};
}

// Members are initialised in the order of their declaration, so the three tables must stay above
// the context that is built from them.
struct LineFixture {
    NodeTable nodeTable;
    TagTable tagTable;
    GuideMacros macros;
    BodyLineContext context { nodeTable, tagTable, macros, u"demo.guide"sv, u"0009.html"sv, false };
    PageStyle style;
    BodyLineNotes notes;

    LineFixture()
    {
        // Keys are in lower case without blanks, so "My Node" is looked up as "mynode". The order
        // matters as well: main is the first row, and links to it are expected to name 0001.html.
        for (const char16_t* key : { u"main", u"intro", u"mynode", u"nodea" })
            nodeTable.addRow(key);
        macros.define(u"m", u"@{b}$1@{ub}");
        // Each expansion leaves two further calls, so the text would double at every level without
        // a depth limit.
        macros.define(u"loop", u"a@{loop}@{loop}");
    }

    // The line is converted in place, so a test that needs the original text must keep a copy.
    BodyLineOutcome convert(Text& line) { return convertBodyLine(context, style, line, notes); }
};

TEST(BodyLine, RandomLinesGiveOnlyClosedButtonsAndTheProgramsOwnMarkup)
{
    LineFixture fixture;
    std::mt19937 random(20240611);
    Text page;
    for (int i = 0; i < 4000; ++i) {
        fixture.context.removeBadCharacters = i % 5 == 0;
        const Text input = randomLine(random, 24);
        Text line = input;
        // Lines that end the node or begin the next one add nothing to the page. If one falls on
        // the 50th turn, the check and the reset wait for a later round, and page and style still
        // stay in step.
        if (fixture.convert(line) != BodyLineOutcome::Write)
            continue;
        EXPECT_TRUE(onlyProgramMarkup(line)) << "in:  " << toUtf8(input) << "\nout: " << toUtf8(line);
        EXPECT_TRUE(buttonsAreClosed(line)) << "in:  " << toUtf8(input) << "\nout: " << toUtf8(line);
        // Lines are gathered before the tags are paired, because a style opened on one line may be
        // closed on a later one.
        page += line;
        page += u'\n';
        if (i % 50 == 49) {
            EXPECT_EQ(tagsPairUp(page), u"") << "tags of this page do not pair up";
            page.clear();
            // The style must be reset together with the page. Otherwise the next page could begin
            // by closing a tag whose opening was in the text just cleared.
            fixture.style = PageStyle();
        }
        fixture.notes = BodyLineNotes();
    }
}

TEST(BodyLine, EveryLinkOfALongLineBecomesAButton)
{
    LineFixture fixture;
    Text line;
    for (int i = 0; i < 4000; ++i)
        line += u"@{\"L" + decimal(i) + u"\" link Main} ";
    EXPECT_EQ(fixture.convert(line), BodyLineOutcome::Write);
    // An exact count shows that no link was dropped or converted twice, however long the line
    // grew.
    EXPECT_EQ(countOf(line, u"window.location.href='0001.html'"), 4000);
    EXPECT_TRUE(fixture.notes.warnings.empty());
}

TEST(BodyLine, AMacroThatCallsItselfStopsWithAWarning)
{
    LineFixture fixture;
    Text line = u"x@{loop}y";
    EXPECT_EQ(fixture.convert(line), BodyLineOutcome::Write);
    // The first expansion puts "a" right after "x", and the "y" behind the call must survive when
    // the expansion stops.
    EXPECT_TRUE(startsWith(line, u"xa"));
    EXPECT_TRUE(endsWith(line, u"y"));
    // This has to be an ASSERT, since front() on an empty list is undefined.
    ASSERT_FALSE(fixture.notes.warnings.empty());
    EXPECT_TRUE(startsWith(fixture.notes.warnings.front(), u"Macro calls itself too deeply: '@{loop}"));
}

TEST(BodyLine, AGuideFileNameCannotEndTheTitleScriptsString)
{
    LineFixture fixture;
    // The name holds a quote and a backslash, and each must gain a backslash in the script:
    // a";alert(1);\.guide becomes a\";alert(1);\\.guide.
    fixture.context.guideFileName = u"a\";alert(1);\\.guide";
    Text line = u"@title x";
    EXPECT_EQ(fixture.convert(line), BodyLineOutcome::Write);
    EXPECT_EQ(
        line,
        u"<script language=\"javascript\">document.title = \"a\\\";alert(1);\\\\.guide - x\";</script>");
}

TEST(BodyLine, AnEndLineAndANextNodeLineGoBackAsRead)
{
    LineFixture fixture;
    // The line carries markup and a style tag after the keyword, which would show up as changes if
    // it were converted before being recognised.
    Text end = u"@endnode <input class=x> @{b}";
    EXPECT_EQ(fixture.convert(end), BodyLineOutcome::EndOfNode);
    EXPECT_EQ(end, u"@endnode <input class=x> @{b}");
    Text next = u"@Node Two \"Two\"";
    EXPECT_EQ(fixture.convert(next), BodyLineOutcome::NextNode);
    EXPECT_EQ(next, u"@Node Two \"Two\"");
    // The keyword counts in capitals and without a node name.
    Text nameless = u"@NODE";
    EXPECT_EQ(fixture.convert(nameless), BodyLineOutcome::NextNode);
}

// A line the byte test lets pass is written as read, so the test must see whatever the conversion
// would change.
TEST(BodyLine, LinesWhoseBytesNeedNoConversionComeOutAsTheyAre)
{
    LineFixture fixture;
    std::mt19937 random(99);
    for (int i = 0; i < 4000; ++i) {
        const bool removeBadCharacters = i % 3 == 0;
        fixture.context.removeBadCharacters = removeBadCharacters;
        // With at most 6 pieces, more lines pass the byte test than with the longer lines used
        // above.
        const Text input = randomLine(random, 6);
        const std::string bytes = encodeCp1252(input);
        // The check goes one way: a line that the byte test flags may still come out unchanged,
        // and that is not tested here.
        if (bytesNeedConversion(bytes, removeBadCharacters))
            continue;
        Text line = input;
        ASSERT_EQ(fixture.convert(line), BodyLineOutcome::Write) << toUtf8(input);
        EXPECT_EQ(line, input);
        // The notes are not cleared between turns, so a warning from an earlier line would fail
        // here too.
        EXPECT_TRUE(fixture.notes.warnings.empty());
    }
}

TEST(BodyLine, RandomShortGuidesGiveAPageForEveryNodeTheyNumber)
{
    testing::ConversionFixture fixture;
    std::mt19937 random(7);
    const std::vector<std::string> lineKinds
        = { "@node Main \"Main\"", "@node Intro", "@NODE", "@endnode", "@macro m @{b}" };
    for (int i = 0; i < 150; ++i) {
        std::string guide = "@database g\n";
        std::uniform_int_distribution<int> lines(1, 12);
        // With five fixed kinds the range is 0 to 8: 0 to 4 choose a node, end or macro line, and
        // 5 to 8 a random one, about four lines in nine. Guides without nodes, with repeated nodes
        // or without an end line all turn up.
        std::uniform_int_distribution<std::size_t> kind(0, lineKinds.size() + 3);
        for (int n = lines(random); n > 0; --n) {
            const std::size_t k = kind(random);
            guide += (k < lineKinds.size() ? lineKinds[k] : encodeCp1252(randomLine(random, 12))) + "\n";
        }
        fixture.convert(fixture.writeGuide("g.guide", guide));
        // Links name the pages the node lines were numbered with: they must be the pages written.
        EXPECT_EQ(fixture.guide.PageCount, fixture.guide.NodeCount()) << guide;
        for (std::int32_t page = 1; page <= fixture.guide.PageCount; ++page) {
            const auto pageLines = fixture.pageLines(toUtf8(fourDigits(page) + u".html"));
            // Stops the test before back() is called on an empty list.
            ASSERT_FALSE(pageLines.empty());
            EXPECT_EQ(pageLines.back(), "</html>") << guide;
            // The marker must appear once even where the guide has no "@endnode" for the node.
            EXPECT_EQ(std::count(pageLines.begin(), pageLines.end(), "<!-- End actual data -->"), 1) << guide;
        }
    }
}

} // namespace
} // namespace tessarine::convert
