/*
 * Pins what a freshly built table holds, how its rows split into fields, and where appending
 * stops. A row is one text with bars between its fields, ending in a numbered placeholder, so the
 * expectations are built from the literal part plus the placeholder for the row's index. Each test
 * builds its own table, so filling one to its limit cannot disturb the others.
 */
#include "convert/tables.h"
#include "convert/tagtable.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

Text placeholderText(const char16_t* number)
{
    return Text(u"\u0080\u0080specialtagconvert") + number + u"\u0080\u0080";
}

TEST(TagTable, HoldsTheFixedRowsExactlyAsStored)
{
    const TagTable table;
    // ASSERT rather than EXPECT: with another count the loop below could ask for rows that are not
    // there.
    ASSERT_EQ(table.TagCount(), 31);
    const Text quote = u"\"";
    const std::vector<Text> expected = {
        u"@{b}|b|<b>|",
        u"@{ub}|ub|</b>|",
        u"@{u}|u|<u>|",
        u"@{uu}|uu|</u>|",
        u"@{i}|i|<i>|",
        u"@{ui}|ui|</i>|",
        u"@{fg shine}|fg shine|<span style=\"color:#ffffff;font-weight:bold;\">|",
        u"@{fg highlight}|fg highlight|<span style=\"color:#ffffff;\">|",
        u"@{fg text}|fg text|</span>|",
        u"@{amigaguide}|amigaguide|Amigaguide\u00A9|",
        u"@{body}|body||",
        u"@{cleartabs}|cleartabs||",
        u"@{code}|code||",
        u"@{bg shadow}|bg shadow|<span style=\"background:#000000;color:#ffffff;font-weight:bold;\">|",
        u"@{bg back}|bg back|</span>|",
        u"@{fg fill}|fg fill|<span style=\"color:#6688bb;font-weight:bold;\">|",
        u"@gt;|gt;|&gt;|",
        u"@lt;|lt;|&lt;|",
        u"@{bg shine}|bg shine|<span style=\"background:#FFFFFF;color:#000000;font-weight:bold;\">|",
        u"@{jcenter}|jcenter|||",
        u"@{par}|par||",
        u"@{line}|line||",
        u"@{tab}|tab||",
        u"@{jleft}|jleft||",
        u"@{jright}|jright||",
        u"@{heading|heading||",
        u"@{settabs|settabs||",
        u"@{apen 2}|apen|</span>|",
        u"@{bg highlight}|bg highlight|<span style=\"background:#000000;color:#FFFFFF;font-weight:bold;\">|",
        u"@{bg background}|bg background|</span>|",
        u"@{apen 1}|apen 1|</span>|",
    };
    for (std::int32_t row = 0; row < 31; ++row)
        EXPECT_EQ(Text(table.row(row)), expected[static_cast<std::size_t>(row)] + TagTable::placeholder(row))
            << row;
}

// Row 19 has one bar more than its neighbours, so splitting gives an empty fourth field and pushes
// the placeholder into the fifth. Row 5 shows the usual place.
TEST(TagTable, JcenterKeepsItsPlaceholderInAFifthFieldThatNothingReads)
{
    const TagTable table;
    EXPECT_EQ(Text(table.command(19)), u"@{jcenter}");
    EXPECT_EQ(Text(table.html(19)), u"");
    EXPECT_EQ(Text(table.placeholderField(19)), u"");
    EXPECT_EQ(Text(table.placeholderField(5)), placeholderText(u"0005"));
}

TEST(TagTable, RefusesRowsBeyondItsLastSlot)
{
    TagTable table;
    std::int32_t appended = 0;
    // TagCount() is read before the append, so each row carries the placeholder of the index it is
    // about to take. The refused append ends the loop uncounted.
    while (table.append(u"@{m" + decimal(appended) + u"}|m}||" + TagTable::placeholder(table.TagCount())))
        ++appended;
    EXPECT_EQ(table.TagCount(), capacity::TagTable + 1);
    EXPECT_EQ(appended, capacity::TagTable + 1 - 31);
    EXPECT_TRUE(table.isFull());
    EXPECT_EQ(Text(table.placeholderField(1000)), placeholderText(u"1000"));
}

} // namespace
} // namespace tessarine::convert
