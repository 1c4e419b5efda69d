/*
 * Fills and searches the table of attribute commands. The constructor joins each fixed row into
 * one "command|keyword|html|placeholder" text and hands it to append(), which cuts the fields out
 * of it and of every later row alike. Rows are added at the end alone, so a fixed row's index
 * stays equal to the number in its placeholder, and holdsMacro() can pass over the fixed rows by
 * count.
 */
#include "convert/tagtable.h"

#include "convert/pagestyle.h"
#include "convert/tables.h"

#include <algorithm>

namespace tessarine::convert {

namespace {

// The HTML is a pointer so that "no HTML field" (null) differs from "empty HTML" (&kNothing): the
// second still gets a normal four-field row with its placeholder.
struct FixedRow {
    TextView command;
    TextView keyword;
    // Absent for the one row stored with five fields.
    const TextView* html;
};

constexpr TextView kBold = u"<b>"sv;
constexpr TextView kBoldEnd = u"</b>"sv;
constexpr TextView kUnderline = u"<u>"sv;
constexpr TextView kUnderlineEnd = u"</u>"sv;
constexpr TextView kItalics = u"<i>"sv;
constexpr TextView kItalicsEnd = u"</i>"sv;
constexpr TextView kSpanEnd = u"</span>"sv;
constexpr TextView kNothing = u""sv;
constexpr TextView kGreater = u"&gt;"sv;
constexpr TextView kLess = u"&lt;"sv;

// Stored as the table has always held them: colours in lower case in some rows and upper case in
// others, "@{heading" and "@{settabs" without their brace, "@gt;" and "@lt;" without braces.
constexpr FixedRow kFixedRowTexts[] = {
    { u"@{b}"sv, u"b"sv, &kBold },
    { u"@{ub}"sv, u"ub"sv, &kBoldEnd },
    { u"@{u}"sv, u"u"sv, &kUnderline },
    { u"@{uu}"sv, u"uu"sv, &kUnderlineEnd },
    { u"@{i}"sv, u"i"sv, &kItalics },
    { u"@{ui}"sv, u"ui"sv, &kItalicsEnd },
    { u"@{fg shine}"sv, u"fg shine"sv, &attributehtml::ShineText },
    { u"@{fg highlight}"sv, u"fg highlight"sv, &attributehtml::HighlightText },
    { u"@{fg text}"sv, u"fg text"sv, &kSpanEnd },
    { u"@{amigaguide}"sv, u"amigaguide"sv, &attributehtml::AmigaGuideName },
    { u"@{body}"sv, u"body"sv, &kNothing },
    { u"@{cleartabs}"sv, u"cleartabs"sv, &kNothing },
    { u"@{code}"sv, u"code"sv, &kNothing },
    { u"@{bg shadow}"sv, u"bg shadow"sv, &attributehtml::ShadowBackground },
    { u"@{bg back}"sv, u"bg back"sv, &kSpanEnd },
    { u"@{fg fill}"sv, u"fg fill"sv, &attributehtml::FillText },
    { u"@gt;"sv, u"gt;"sv, &kGreater },
    { u"@lt;"sv, u"lt;"sv, &kLess },
    { u"@{bg shine}"sv, u"bg shine"sv, &attributehtml::ShineBackground },
    { u"@{jcenter}"sv, u"jcenter"sv, nullptr }, // stored with five fields, see below
    { u"@{par}"sv, u"par"sv, &kNothing },
    { u"@{line}"sv, u"line"sv, &kNothing },
    { u"@{tab}"sv, u"tab"sv, &kNothing },
    { u"@{jleft}"sv, u"jleft"sv, &kNothing },
    { u"@{jright}"sv, u"jright"sv, &kNothing },
    { u"@{heading"sv, u"heading"sv, &kNothing },
    { u"@{settabs"sv, u"settabs"sv, &kNothing },
    { u"@{apen 2}"sv, u"apen"sv, &kSpanEnd },
    { u"@{bg highlight}"sv, u"bg highlight"sv, &attributehtml::HighlightBackground },
    { u"@{bg background}"sv, u"bg background"sv, &kSpanEnd },
    { u"@{apen 1}"sv, u"apen 1"sv, &kSpanEnd },
};

// The constructor indexes the array up to kFixedRows and holdsMacro() skips that many rows, so a
// row added above needs the constant raised with it.
static_assert(std::size(kFixedRowTexts) == TagTable::kFixedRows);

} // namespace

TagTable::TagTable()
{
    // Slots 0 to 1000 make 1001 rows. With that room reserved, append() does not move the rows,
    // and views given out by command() or html() stay valid.
    m_rows.reserve(static_cast<std::size_t>(capacity::TagTable) + 1);
    for (std::int32_t i = 0; i < kFixedRows; ++i) {
        const FixedRow& fixed = kFixedRowTexts[static_cast<std::size_t>(i)];
        Text row = Text(fixed.command) + u'|' + Text(fixed.keyword) + u'|';
        if (fixed.html == nullptr) {
            // "@{jcenter}|jcenter|||" + placeholder: the placeholder sits in a fifth field, so the
            // row's HTML and placeholder fields are both empty.
            row += u"||" + placeholder(i);
        } else {
            // Row 0 becomes "@{b}|b|<b>|" and then the placeholder numbered 0000.
            row += Text(*fixed.html) + u'|' + placeholder(i);
        }
        append(std::move(row));
    }
}

Text TagTable::placeholder(std::int32_t row)
{
    return u"\u0080\u0080specialtagconvert" + fourDigits(row) + u"\u0080\u0080";
}

// The last slot is number 1000, so a table of 1000 rows still takes one more and is full at 1001.
bool TagTable::isFull() const
{
    return TagCount() > capacity::TagTable;
}

// The name must come in lower case already, as it is compared with the lower-cased command. A
// macro named like a fixed command, such as "b", is not found through the fixed row.
bool TagTable::holdsMacro(TextView lowerName) const
{
    const Text command = u"@{" + Text(lowerName) + u"}";
    return std::any_of(m_rows.begin() + kFixedRows, m_rows.end(),
                       [&](const Row& row) { return row.lowerCommand == command; });
}

bool TagTable::append(Text row)
{
    if (isFull())
        return false;
    Row entry;
    entry.command = Text(fieldAt(row, u'|', 0));
    entry.lowerCommand = toLower(entry.command);
    entry.html = Text(fieldAt(row, u'|', 2));
    entry.placeholder = Text(fieldAt(row, u'|', 3));
    // Moved last, because the fields above are still read from the row.
    entry.text = std::move(row);
    m_rows.push_back(std::move(entry));
    return true;
}

} // namespace tessarine::convert
