/*
 * Pins how a line of page HTML turns into the text a reader sees. A table of cases covers tags,
 * button labels, comments, scripts and character references, including unfinished ones. Separate
 * tests check that a plain line is returned without a copy, that lines full of openers do not
 * cause repeated scans, and which bytes count as parts of a word. The caller supplies the buffer
 * and may use it again for the next line.
 */
#include "search_export/readertext.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace tessarine::searchexport {
namespace {

struct ReaderTextCase {
    const char* name;
    std::string line;
    std::string seen;
};

class ReaderText : public ::testing::TestWithParam<ReaderTextCase> { };

TEST_P(ReaderText, IsWhatTheWebViewShows)
{
    // Starts with old content, so a result that appended to the buffer instead of replacing it
    // would fail.
    std::string buffer = "left from an earlier line";
    EXPECT_EQ(readerText(GetParam().line, buffer), GetParam().seen);
}

// An unclosed tag, comment or script drops the rest of the line, but an unfinished reference such
// as "&amp" without its semicolon stays as typed. A script ends only at its closing tag, so the
// "</b>" inside its string does not end it. "&#8364;" becomes the single byte 0x80, while
// "&#x263A;" has no such byte and gives "?"; so does "&#99999999999;", a number too large for 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderText,
    ::testing::Values(
        ReaderTextCase { "tagsGo", "<b>bold</b> and <span style=\"color:#fff\">white</span>",
                         "bold and white" },
        ReaderTextCase {
            "buttonLeavesItsLabel",
            "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0002.html'\" "
            "value=\"&nbsp;Disk&nbsp;Tools&nbsp;\">.",
            " Disk Tools ." },
        ReaderTextCase { "quotedGreaterThanStaysInTheTag", "<input onclick=\"alert('a > b')\" value='x>y'>!",
                         "x>y!" },
        ReaderTextCase { "labelsInAnyQuotingAndCase", "<INPUT Value='One'> <input value=Two>", "One Two" },
        ReaderTextCase { "firstLabelCounts", "<input value=\"a\" value=\"b\">", "a" },
        ReaderTextCase { "inputWithoutLabel", "<input type=\"button\">x", "x" },
        ReaderTextCase { "valueOfOtherTagsIsNoText", "<li value=\"3\">item", "item" },
        ReaderTextCase { "commentsGo",
                         "a<!-- \xA4"
                         "b\xA4 > -->d",
                         "ad" },
        ReaderTextCase { "unclosedCommentEndsTheLine", "a<!-- b", "a" },
        ReaderTextCase { "scriptGoesWithItsContent",
                         "<script language=\"javascript\">t = \"</b> x\";</SCRIPT>after", "after" },
        ReaderTextCase { "unclosedScriptEndsTheLine", "before<script>x = 1;", "before" },
        ReaderTextCase { "namedReferences", "&lt;&gt;&amp;&quot;&apos;&acute;&eacute;&euro;&hellip;",
                         "<>&\"'\xB4\xE9\x80\x85" },
        ReaderTextCase { "numericReferences", "&#65;&#x42;&#X43;&#150;&#8364;&#233;", "ABC\x96\x80\xE9" },
        ReaderTextCase { "characterNoPageHolds", "&#x263A; &#0; &#99999999999;", "? ? ?" },
        ReaderTextCase { "unknownOrUnfinishedReferencesStay", "&nope; &amp &#; &#xZ; AT&T",
                         "&nope; &amp &#; &#xZ; AT&T" },
        ReaderTextCase { "lessThanThatStartsNoTag", "a < b <3 <> </ x", "a < b <3 <> </ x" },
        ReaderTextCase { "lineBreakPartsWords", "one<br>two", "one two" },
        ReaderTextCase { "unclosedTagEndsTheLine", "text <b class=\"x", "text " },
        ReaderTextCase { "declarationsGo", "<!DOCTYPE html><?xml x?>y", "y" },
        ReaderTextCase { "plainLineAsItIs", "no markup here", "no markup here" }),
    [](const ::testing::TestParamInfo<ReaderTextCase>& info) { return std::string(info.param.name); });

TEST(ReaderText, LineWithoutMarkupIsNotCopied)
{
    const std::string line = "plain text, nothing to strip";
    std::string buffer;
    // Compares addresses, not characters: the result must point into line itself, so it is valid
    // only as long as line is.
    EXPECT_EQ(readerText(line, buffer).data(), line.data());
}

// The lengths make repeated scans show as a very slow run: 200,000 openers, each scanned to the
// end of the line, would take about 20 billion steps. The comparisons check that the text is still
// right: openers and unfinished references stay, and an unclosed script hides everything.
TEST(ReaderText, LinesBuiltToRescanTakeLinearTime)
{
    std::string buffer;
    // Each of these would send a scan that starts again at every '<' or '&' through the whole line.
    const std::string openers(200000, '<');
    EXPECT_EQ(readerText(openers, buffer), openers);
    std::string scripts;
    for (int i = 0; i < 20000; ++i)
        scripts += "<script></b>";
    EXPECT_EQ(readerText(scripts, buffer), "");
    std::string references;
    for (int i = 0; i < 50000; ++i)
        references += "&#1";
    EXPECT_EQ(readerText(references, buffer), references);
}

// 0xD7 and 0xF7, the multiplication and division signs, lie among the accented letters from 0xC0
// up, so a plain range test would wrongly accept them. The bytes are held as int so that a failure
// prints a number.
TEST(ReaderText, WordBytesAreLettersDigitsAndUnderscore)
{
    for (const int byte : std::initializer_list<int> { 'a', 'Z', '0', '_', 0xE9, 0xC0, 0x8A, 0x9F, 0xB5 })
        EXPECT_TRUE(isWordByte(static_cast<unsigned char>(byte))) << byte;
    for (const int byte : std::initializer_list<int> { ' ', '.', '-', '\'', 0xA0, 0xD7, 0xF7, 0x96, 0x80 })
        EXPECT_FALSE(isWordByte(static_cast<unsigned char>(byte))) << byte;
}

} // namespace
} // namespace tessarine::searchexport
