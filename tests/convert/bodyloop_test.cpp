/*
 * Checks the conversion of body lines by its properties on random input and by exact text on
 * hand-made lines. Random lines are glued from a fixed list of pieces and go through
 * convertBodyLine in one call, or through startBodyLine and finishBodyLine with the finishing
 * steps split, on a LineFixture that stands for a run. One test goes further and converts whole
 * short guides from disk. The generators have fixed seeds, so a failure comes back on the next
 * run. A fixture outlives its loop, so tests over many lines empty the link state between them.
 */
#include "bodyloop.h"
#include "buttonmarkup.h"
#include "cp1252.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace tessarine::convert {
namespace {

// Pieces that the conversion steps react to, glued at random into lines and short guides.
const std::vector<Text>& interestingPieces()
{
    // Many pieces are halves, such as an opening brace with no end or a lone quote, so that random
    // gluing yields unclosed and crossed markup as well as complete tags.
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
        u"&gt; ",
        u"&lt;",
        u"\\",
        u"\\@",
        u"'",
        u"\t",
        u" ",
        u"  ",
        u"      ",
        u"http://",
        u"ftp://",
        u"HTTP://",
        u"\u00FC",
        u"\u00FD",
        u"\u00FE",
        u"\u00FF",
        u"\u0080",
        u"\u0080\u0080specialtagconvert0016\u0080\u0080",
        u"specialtagconvert",
        u"\u00AD",
        u"\x0C",
        u"@{b}",
        u"@{fg shine}",
        u"@{jcenter}",
        u"@{heading",
        u"@gt;",
        u"@{foo}",
        u"@node",
        u"@endnode",
        u"@title ",
        u"@next",
        u"@Index",
        u"value=",
        u"\">",
        u"\">\"",
        u"input class=",
        u"<input class=",
        u"&lt;input class=",
        u"window.location.href=''",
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
    };
    return pieces;
}

// Glues 0 to maxPieces pieces, both ends included, so an empty line is possible. The length is
// drawn once, before the pieces.
Text randomLine(std::mt19937& random, std::size_t maxPieces)
{
    const auto& pieces = interestingPieces();
    std::uniform_int_distribution<std::size_t> count(0, maxPieces);
    // The upper bound of this distribution is included, hence the size less one; the size itself
    // would index past the end.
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
    // The text from a "<" onward must begin with one of these. The bold, underline and italic
    // entries include their ">", so "<body" does not pass as "<b>".
    static const std::vector<Text> starts = {
        u"<!-- \u00A4b\u00A4 --><input class=\"button2\"",
        u"<input class=\"button2\"",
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
        u"</span>",
    };
    // A title script holds its text in a string; only its frame is checked.
    if (startsWith(line, u"<script language=\"javascript\">document.title = \""))
        return endsWith(line, u"\";</script>") && countOf(toLower(line), u"</script") == 1;
    // The search resumes one unit after each "<", so a button is checked twice: at its leading
    // comment, then at the "<input" behind it. That is why the list holds the input tag with and
    // without the comment.
    for (std::size_t at = line.find(u'<'); at != TextView::npos; at = line.find(u'<', at + 1)) {
        const TextView rest = line.substr(at);
        if (std::none_of(
                starts.begin(), starts.end(), [&](const Text& start) { return startsWith(rest, start); }))
            return false;
    }
    return true;
}

// The range U+0082 to U+0086 includes both ends. No piece holds such a unit, so one found in a
// result was put there by the conversion. U+0080 stays outside the range because the pieces
// themselves bring it in.
bool holdsBookkeepingCharacter(TextView line)
{
    return std::any_of(line.begin(), line.end(), [](char16_t unit) { return unit >= 0x82 && unit <= 0x86; });
}

// The run context works on the three members before it, which is why it is declared last and why
// tests can read results straight from program and guide.
struct LineFixture {
    ProgramState program;
    GuideState guide;
    testing::RecordingUserInterface ui;
    RunContext run { program, guide, ui, nullptr };

    LineFixture()
    {
        // "Nowhere", a link target among the pieces, gets no row, so random lines hold links that
        // resolve and links that cannot.
        for (const char16_t* key : { u"main", u"intro", u"mynode", u"nodea" })
            guide.nodeTable.addRow(key);
        guide.PageCount = 9;
        program.GuidePath = u"/guides/demo.guide";
    }
};

TEST(BodyLoop, RandomLinesEndWithoutGuideMarkupOrBookkeeping)
{
    LineFixture fixture;
    std::mt19937 random(20240611);
    for (int i = 0; i < 4000; ++i) {
        // Every fifth line, 800 of the 4000, runs with the setting on, so both ways of treating
        // characters meet the same kinds of lines.
        fixture.program.RemoveBadChars = i % 5 == 0 ? 1 : 0;
        const Text input = randomLine(random, 24);
        Text line = input;
        const BodyLineOutcome outcome = convertBodyLine(fixture.run, line);
        if (outcome != BodyLineOutcome::Write)
            continue;
        // A line holding U+0080 may bring in text that looks like a placeholder; only guide bytes
        // are checked for markup, since no guide byte decodes to U+0080.
        if (input.find(u'\u0080') == Text::npos) {
            EXPECT_TRUE(onlyProgramMarkup(line)) << "in:  " << toUtf8(input) << "\nout: " << toUtf8(line);
        }
        EXPECT_FALSE(holdsBookkeepingCharacter(line))
            << "in:  " << toUtf8(input) << "\nout: " << toUtf8(line);
        // Link state belongs to the guide, not to the line; what one line left there would
        // otherwise reach the next.
        fixture.guide.linkState.emptyForNextLine();
        if (fixture.guide.warningList.count() > 40000)
            fixture.guide.warningList.clear();
    }
}

// The finishing steps taken ahead, up to the first that needs the warning list, and the rest after
// them finish a line as taking them all at once does: the same line, the same warnings.
TEST(BodyLoop, StepsTakenAheadFinishALineAsAllAtOnce)
{
    // Each way of finishing has its own program and guide state, so neither can see warnings or
    // link state left by the other. Both must get the same settings and input in every round.
    LineFixture atOnce;
    LineFixture ahead;
    std::mt19937 random(20261217);
    std::set<int> stops;
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t removeBadChars = i % 5 == 0 ? 1 : 0;
        atOnce.program.RemoveBadChars = removeBadChars;
        ahead.program.RemoveBadChars = removeBadChars;
        const Text input = randomLine(random, 24);
        Text lineAtOnce = input;
        Text lineAhead = input;
        // A LineFinish carries one line from its start through its finishing steps, so each way
        // needs a fresh one for every line.
        LineFinish finishAtOnce;
        LineFinish finishAhead;
        const BodyLineOutcome outcome = startBodyLine(atOnce.run, lineAtOnce, finishAtOnce);
        ASSERT_EQ(startBodyLine(ahead.run, lineAhead, finishAhead), outcome);
        if (outcome == BodyLineOutcome::Write) {
            finishBodyLine(atOnce.program, atOnce.guide.warningList, finishAtOnce, lineAtOnce);
            takeStepsBeforeWarnings(ahead.program, finishAhead, lineAhead);
            // Read before finishBodyLine goes on with the same object, since here the count still
            // tells where the early steps stopped.
            stops.insert(finishAhead.stepsTaken);
            finishBodyLine(ahead.program, ahead.guide.warningList, finishAhead, lineAhead);
            // Neither finishing call is given the guide, so the pending line number is recorded
            // separately, once for each side.
            recordLineNumber(atOnce.guide);
            recordLineNumber(ahead.guide);
        }
        ASSERT_EQ(lineAhead, lineAtOnce) << "in: " << toUtf8(input);
        // Comparing the count and the last warning in each round makes a difference show up beside
        // the line that caused it; comparing the whole lists 4000 times would be slow.
        ASSERT_EQ(ahead.guide.warningList.count(), atOnce.guide.warningList.count()) << "in: " << toUtf8(input);
        if (atOnce.guide.warningList.count() > 0) {
            ASSERT_EQ(ahead.guide.warningList.last(), atOnce.guide.warningList.last()) << "in: " << toUtf8(input);
        }
        atOnce.guide.linkState.emptyForNextLine();
        ahead.guide.linkState.emptyForNextLine();
    }
    // The rounds compared only the newest warning, so the full lists are compared once here.
    EXPECT_EQ(ahead.guide.warningList.entries(), atOnce.guide.warningList.entries());
    // Lines came by that stopped at each step needing the list, and lines that took every step.
    EXPECT_EQ(stops.size(), 5U);
}

TEST(BodyLoop, RandomShortGuidesConvertToWellFormedPages)
{
    testing::ConversionFixture fixture;
    std::mt19937 random(7);
    const std::vector<std::string> lineKinds
        = { "@node Main \"Main\"", "@node Intro", "@endnode", "@macro m @{b}" };
    for (int i = 0; i < 150; ++i) {
        std::string guide = "@database g\n";
        std::uniform_int_distribution<int> lines(1, 12);
        // With four fixed kinds the draw runs from 0 to 7: 0 to 3 pick a fixed line and 4 to 7 a
        // random one, about half each.
        std::uniform_int_distribution<std::size_t> kind(0, lineKinds.size() + 3);
        for (int n = lines(random); n > 0; --n) {
            // Drawn once and kept, because the value is both tested and used as an index; a second
            // draw could fall outside the list.
            const std::size_t k = kind(random);
            guide += (k < lineKinds.size() ? lineKinds[k] : encodeCp1252(randomLine(random, 12))) + "\n";
        }
        fixture.convert(fixture.writeGuide("g.guide", guide));
        for (std::int32_t page = 1; page <= fixture.guide.PageCount; ++page) {
            // Page files have four-digit names, so page 1 is read from 0001.html.
            const auto pageLines = fixture.pageLines(toUtf8(fourDigits(page) + u".html"));
            ASSERT_FALSE(pageLines.empty());
            EXPECT_EQ(pageLines.back(), "</html>") << guide;
            EXPECT_EQ(std::count(pageLines.begin(), pageLines.end(), "<!-- End actual data -->"), 1) << guide;
        }
    }
}

TEST(BodyLoop, ALineOfManyLinksStopsRestartingWithinItsBudget)
{
    LineFixture fixture;
    Text line;
    for (int i = 0; i < 4000; ++i)
        line += u"@{\"L" + decimal(i) + u"\" link Main} ";
    // Running out of the budget does not lose the line: it is still written, and a warning tells
    // of it.
    EXPECT_EQ(convertBodyLine(fixture.run, line), BodyLineOutcome::Write);
    const auto& warnings = fixture.guide.warningList.entries();
    ASSERT_FALSE(warnings.empty());
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
        [](const Text& warning) { return startsWith(warning, u"Tessarine got stuck with line: '"); }));
    // The first links were converted before the budget ran out.
    EXPECT_TRUE(startsWith(line, u"<!-- \u00A4b\u00A4 --><input class=\"button2\""));
}

// The guide's name reads a";alert(1);\.guide here. In the script a backslash goes before the quote
// and another before the backslash, so the string ends only after the title.
TEST(BodyLoop, AGuideFileNameCannotEndTheTitleScriptsString)
{
    LineFixture fixture;
    fixture.program.GuidePath = u"/guides/a\";alert(1);\\.guide";
    Text line = u"@title x";
    EXPECT_EQ(convertBodyLine(fixture.run, line), BodyLineOutcome::Write);
    EXPECT_EQ(line, u"<script language=\"javascript\">document.title = \"a\\\";alert(1);\\\\.guide - x\";</script>");
}

// The returned line shows how far the early steps got: the command is in capitals, the angle
// brackets are escaped and the bold tag has become placeholder 0000, but nothing has turned back
// into HTML.
TEST(BodyLoop, AnEndLineGoesBackAsTheStepsBeforeTheButtonLoopLeftIt)
{
    LineFixture fixture;
    Text line = u"@endnode <input class=x> @{b}";
    EXPECT_EQ(convertBodyLine(fixture.run, line), BodyLineOutcome::EndOfNode);
    EXPECT_EQ(line, u"@ENDNODE &lt;input class=x&gt; \u0080\u0080specialtagconvert0000\u0080\u0080");
}

} // namespace
} // namespace tessarine::convert
