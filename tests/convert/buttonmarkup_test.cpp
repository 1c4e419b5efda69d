/*
 * Tests the steps that turn button markup into its final form: quoting attributes, adding line
 * anchors to page references and closing escaped buttons. Quoting is compared on random lines with
 * a plain model that applies one replacement after another. The line number tests share a helper
 * that first changes the line and then records the number in the guide, and they check the line,
 * the reference list and the warnings.
 */
#include "buttonmarkup.h"
#include "state.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tessarine::convert {
namespace {

// The quoting rules as written: each a replacement over the whole line, one after another.
void quoteButtonMarkupRuleByRule(Text& line)
{
    // Each pattern below holds "=" or "'", so a line with neither cannot change.
    if (line.find_first_of(u"='") == Text::npos)
        return;
    if (line.find(u"value=") != Text::npos) {
        // The order matters. With "value=a> x" the value is opened first, then "> " becomes a
        // quote and ">", losing the blank: value="a">x. The loop after that closes only a ">" with
        // no quote before it.
        replaceAll(line, u"value=", u"value=\"");
        replaceAll(line, u"> ", u"\">");
        for (std::size_t end = line.find(u'>'); end != Text::npos; end = line.find(u'>', end + 1)) {
            // The insert pushes the ">" one place on; the increment follows it, so the next search
            // starts behind it and does not find it again.
            if (end == 0 || line[end - 1] != u'"')
                line.insert(end++, 1, u'"');
        }
    }
    replaceAll(line, u"class=button2", u"class=\"button2\"");
    replaceAll(line, u"type=button", u"type=\"button\"");
    replaceAll(line, u"onclick=window", u"onclick=\"window");
    replaceAll(line, u".html'", u".html'\"");
}

TEST(ButtonMarkup, QuotingInOnePassGivesTheLinesOfTheRulesOneAfterAnother)
{
    // Some pieces make rules overlap. In "type=buttonclick=window" the type rule takes the "on"
    // and sets a quote after it, so the onclick rule no longer matches; a single pass has to give
    // the same result.
    const std::vector<Text> pieces = { u"value=", u"valu", u"v", u">", u" ", u"> ", u"\"", u"class=button2",
        u"type=button", u"onclick=window", u".html'", u"type=buttonclick=window", u"class=button2.html'", u"x",
        u"'", u"=", u"<input class=button2 type=button onclick=window.location.href='0002.html' value=a&nbsp;b>" };
    std::mt19937 random(1216);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 10);
    for (int round = 0; round < 30000; ++round) {
        Text line;
        for (int i = length(random); i > 0; --i)
            line += pieces[pick(random)];
        Text expected = line;
        quoteButtonMarkupRuleByRule(expected);
        quoteButtonMarkup(line);
        ASSERT_EQ(line, expected) << "round " << round;
    }
}

// Both halves of placing a pending line number, as a body line takes them.
void placeLineNumber(GuideState& guide, Text& line)
{
    // The anchor needs the pending number, and recording empties it, so the line is changed first.
    if (numericValue(guide.PendingLineNumber) > 0)
        anchorLineNumber(line, guide.linkState.pageReference, guide.PendingLineNumber);
    recordLineNumber(guide);
}

// Both references in the line get the anchor, yet the list gains a single row, since recording
// happens once per line.
TEST(ButtonMarkup, APendingLineNumberGoesOntoTheLastPageReference)
{
    GuideState guide;
    guide.linkState.pageReference = u"0003.html";
    guide.PendingLineNumber = u"12";
    Text line = u"href='0003.html'\" x href='0003.html'\"";
    placeLineNumber(guide, line);
    EXPECT_EQ(line, u"href='0003.html#12'\" x href='0003.html#12'\"");
    EXPECT_TRUE(guide.LineRefsPresent);
    EXPECT_EQ(guide.ButtonRefList, std::vector<Text> { u"0003.html|12" });
    EXPECT_TRUE(guide.PendingLineNumber.empty());
}

TEST(ButtonMarkup, ANumberOfZeroOrLessStaysPendingAndChangesNothing)
{
    GuideState guide;
    guide.linkState.pageReference = u"0003.html";
    guide.PendingLineNumber = u"-4";
    Text line = u"href='0003.html'";
    placeLineNumber(guide, line);
    EXPECT_EQ(line, u"href='0003.html'");
    EXPECT_EQ(guide.PendingLineNumber, u"-4");
    EXPECT_FALSE(guide.LineRefsPresent);
}

// The list starts one row above its capacity. A refused row does not stop the link in the line
// from getting its number, and the second refusal adds no second warning.
TEST(ButtonMarkup, AFullLineReferenceListRefusesRowsWithOneWarning)
{
    GuideState guide;
    guide.ButtonRefList.assign(static_cast<std::size_t>(capacity::ButtonRefList) + 1, u"0001.html|1");
    guide.linkState.pageReference = u"0002.html";
    for (int i = 0; i < 2; ++i) {
        guide.PendingLineNumber = u"5";
        Text line = u"'0002.html'";
        placeLineNumber(guide, line);
        EXPECT_EQ(line, u"'0002.html#5'");
    }
    EXPECT_EQ(guide.ButtonRefList.size(), static_cast<std::size_t>(capacity::ButtonRefList) + 1);
    EXPECT_EQ(guide.warningList.entries(),
        std::vector<Text> { u"Tessarine reached a limit: the line reference list holds 50001 rows; "
                            u"later links to lines get no anchor" });
}

// For i = 0 the part "L0&gt; t0} " becomes "L0"> " with a closing quote: the leftover text up to
// the brace goes, the blank after it stays.
TEST(ButtonMarkup, EscapedButtonsAreClosedHoweverManyALineHolds)
{
    Text line;
    for (int i = 0; i < 30; ++i)
        line += u"&lt;input class=\"button2\" value=\"L" + decimal(i) + u"&gt; t" + decimal(i) + u"} ";
    repairButtons(line);
    Text expected;
    for (int i = 0; i < 30; ++i)
        expected += u"<input class=\"button2\" value=\"L" + decimal(i) + u"\"> ";
    EXPECT_EQ(line, expected);
}

} // namespace
} // namespace tessarine::convert
