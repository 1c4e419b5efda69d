#include "buttonmarkup.h"
#include "state.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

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
