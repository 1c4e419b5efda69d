#include "base/cp1252.h"
#include "base/text.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessarine::convert {
namespace {

struct ReplaceCase {
    const char16_t* text;
    const char16_t* from;
    const char16_t* to;
    const char16_t* expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(ReplaceAllTest, ReplacesLeftToRightWithoutOverlap)
{
    Text text = GetParam().text;
    replaceAll(text, GetParam().from, GetParam().to);
    EXPECT_EQ(text, Text(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         ::testing::Values(ReplaceCase { u"a b c", u" ", u"&nbsp;", u"a&nbsp;b&nbsp;c" },
                                           ReplaceCase { u"aaa", u"aa", u"b", u"ba" },
                                           ReplaceCase { u"a   b", u"  ", u" ", u"a  b" },
                                           ReplaceCase { u"a    b", u"  ", u" ", u"a  b" },
                                           ReplaceCase { u"abc", u"", u"x", u"abc" },
                                           ReplaceCase { u"abc", u"x", u"y", u"abc" },
                                           ReplaceCase { u"xx", u"x", u"xx", u"xxxx" },
                                           ReplaceCase { u"@{B}", u"@{b}", u"<b>", u"@{B}" }));

class ReplaceAllIgnoreCaseTest : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(ReplaceAllIgnoreCaseTest, MatchesAnyLetterCase)
{
    Text text = GetParam().text;
    replaceAllIgnoreCase(text, GetParam().from, GetParam().to);
    EXPECT_EQ(text, Text(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllIgnoreCaseTest,
                         ::testing::Values(ReplaceCase { u"@{B}bold@{Ub}", u"@{b}", u"<b>", u"<b>bold@{Ub}" },
                                           ReplaceCase { u"x ALINK y alink", u" alink ", u" LINK ",
                                                         u"x LINK y alink" },
                                           ReplaceCase { u"\u00C4\u00E4", u"\u00E4", u"a", u"aa" },
                                           ReplaceCase { u"short", u"longer text", u"x", u"short" },
                                           // U+0130 lower-cases to "i".
                                           ReplaceCase { u"\u0130NFO Info", u"info", u"x", u"x x" },
                                           ReplaceCase { u"a Link in a long line that is LINKED", u"link",
                                                         u"L", u"a L in a long line that is LED" }));

struct FieldCase {
    const char16_t* text;
    char16_t separator;
    std::size_t index;
    const char16_t* expected;
};

class FieldTest : public ::testing::TestWithParam<FieldCase> { };

TEST_P(FieldTest, CountsFromZeroAndIsEmptyBeyondTheLast)
{
    EXPECT_EQ(Text(fieldAt(GetParam().text, GetParam().separator, GetParam().index)),
              Text(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldTest,
                         ::testing::Values(FieldCase { u"@node \"Main\" \"Title\"", u'"', 0, u"@node " },
                                           FieldCase { u"@node \"Main\" \"Title\"", u'"', 1, u"Main" },
                                           FieldCase { u"@node \"Main\" \"Title\"", u'"', 3, u"Title" },
                                           FieldCase { u"@node \"Main\" \"Title\"", u'"', 5, u"" },
                                           FieldCase { u"no quotes", u'"', 0, u"no quotes" },
                                           FieldCase { u"no quotes", u'"', 1, u"" },
                                           FieldCase { u"@NODE  main", u' ', 1, u"" },
                                           FieldCase { u"a|b|", u'|', 2, u"" },
                                           FieldCase { u"", u'|', 0, u"" }));

TEST(Text, TrimRemovesBlanksButNotTabs)
{
    EXPECT_EQ(Text(trimBlanks(u"  a b  ")), u"a b");
    EXPECT_EQ(Text(trimBlanks(u"\ta\t")), u"\ta\t");
    EXPECT_EQ(Text(trimBlanks(u"   ")), u"");
}

TEST(Text, LeftRightAndTextFromClampAtTheEnds)
{
    EXPECT_EQ(Text(left(u"abc", 5)), u"abc");
    EXPECT_EQ(Text(left(u"abc", 0)), u"");
    EXPECT_EQ(Text(right(u"0012.html", 9)), u"0012.html");
    EXPECT_EQ(Text(right(u"x/0012.html", 9)), u"0012.html");
    EXPECT_EQ(Text(textFrom(u"@NODE main", 6)), u"main");
    EXPECT_EQ(Text(textFrom(u"@NODE", 5)), u"");
    EXPECT_EQ(Text(textFrom(u"@NODE", 6)), u"");
}

struct BetweenCase {
    const char16_t* text;
    const char16_t* open;
    const char16_t* close;
    const char16_t* expected;
};

class TextBetweenTest : public ::testing::TestWithParam<BetweenCase> { };

TEST_P(TextBetweenTest, SearchesBothFromTheStart)
{
    EXPECT_EQ(Text(TextBetween(GetParam().text, GetParam().open, GetParam().close)),
              Text(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBetweenTest,
                         ::testing::Values(BetweenCase { u"@{\"x\" link y}", u"\"", u"}", u"x\" link y" },
                                           BetweenCase { u"} before \"x\"", u"\"", u"}", u"" },
                                           BetweenCase { u"no close \"x", u"\"", u"}", u"" },
                                           BetweenCase { u"ab", u"a", u"b", u"" },
                                           BetweenCase { u"a-b-c", u"-", u"c", u"b-" }));

TEST(Text, NumericValueReadsTheLeadingNumber)
{
    EXPECT_EQ(numericValue(u"12"), 12);
    EXPECT_EQ(numericValue(u" \t-7x"), -7);
    EXPECT_EQ(numericValue(u"+3"), 3);
    EXPECT_EQ(numericValue(u"0012.html"), 12);
    EXPECT_EQ(numericValue(u"guide_index"), 0);
    EXPECT_EQ(numericValue(u""), 0);
    EXPECT_EQ(numericValue32(u"99999999999999999999999"), 2147483647);
    EXPECT_EQ(fourDigits(7), u"0007");
    EXPECT_EQ(fourDigits(12345), u"12345");
}

TEST(Text, CaseMappingKeepsLengthAndCoversWindows1252Letters)
{
    EXPECT_EQ(toLower(u"ABC\u00C4\u00D6\u00DC\u00DF\u0160\u0152\u0178"),
              u"abc\u00E4\u00F6\u00FC\u00DF\u0161\u0153\u00FF");
    EXPECT_EQ(toUpper(u"abc\u00E4\u00FF\u00F7"), u"ABC\u00C4\u0178\u00F7");
    EXPECT_EQ(toLower(u"\u00D7"), u"\u00D7");
    EXPECT_TRUE(equalsIgnoreCase(u"MaIn", u"main"));
}

TEST(Text, Utf8RoundTripKeepsInvalidBytes)
{
    const std::string bytes = "caf\xC3\xA9 \xFF\xE4.guide";
    const Text text = fromUtf8(bytes);
    EXPECT_EQ(text.substr(0, 4), u"caf\u00E9");
    EXPECT_EQ(toUtf8(text), bytes);
    EXPECT_EQ(toUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // Three-byte characters only, the most room a unit can take, and a lone surrogate.
    EXPECT_EQ(toUtf8(u"\u20AC\u20AC\u20AC"), "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_EQ(toUtf8(Text(1, u'\xD800') + u"a"),
              "\xEF\xBF\xBD"
              "a");
}

// findPart compares several units at a time: every length of text and pattern around that width,
// every place of the pattern, and near misses that match its first and last unit only.
TEST(Text, FindPartAnswersAsStringFindDoes)
{
    for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t partSize = 1; partSize <= 12; ++partSize) {
            const Text part = Text(1, u'@') + Text(partSize - 1, u'\u00E9');
            Text nearMiss = part;
            if (partSize >= 3)
                nearMiss[partSize / 2] = u'x';
            for (std::size_t place = 0; place <= size; ++place) {
                Text text(size, u'x');
                text.replace(place, nearMiss.size(), nearMiss);
                text.resize(size, u'x');
                if (place + partSize + 1 < size)
                    text.replace(place + 1, partSize, part);
                text.resize(size, u'x');
                for (std::size_t from = 0; from <= size + 1; ++from) {
                    ASSERT_EQ(findPart(text, part, from), TextView(text).find(part, from))
                        << size << ' ' << partSize << ' ' << place << ' ' << from;
                    ASSERT_EQ(findPart(text, u'@', from), TextView(text).find(u'@', from));
                }
            }
        }
    }
}

TEST(Text, FindAnyOfAnswersAsStringFindFirstOfDoes)
{
    const TextView sets[] = { u"<", u"&<", u" <>", u"='\"}", u"abcde" };
    for (std::size_t size = 0; size <= 30; ++size) {
        for (std::size_t place = 0; place < size; ++place) {
            for (const TextView set : sets) {
                Text text(size, u'x');
                text[place] = set.back();
                for (std::size_t from = 0; from <= size + 1; ++from)
                    ASSERT_EQ(findAnyOf(text, set, from), TextView(text).find_first_of(set, from))
                        << size << ' ' << place;
            }
        }
    }
}

// The searches that skip eight units at a time end with a block that overlaps the one before: every
// length around that width, every place and every start of the search.
TEST(Text, BlockSearchesFindAtEveryPlaceOfEveryLength)
{
    const auto naiveLowerFind = [](TextView text, TextView lowerPattern, std::size_t from) {
        return toLower(text).find(lowerPattern, from);
    };
    for (std::size_t size = 1; size <= 26; ++size) {
        for (std::size_t place = 0; place < size; ++place) {
            Text cased(size, u'x');
            cased.replace(place, 3, u"L\u0130N");
            cased.resize(size, u'x');
            for (std::size_t from = 0; from <= size; ++from) {
                ASSERT_EQ(findIgnoringCase(cased, u"lin", from), naiveLowerFind(cased, u"lin", from))
                    << size << ' ' << place << ' ' << from;
                ASSERT_EQ(findIgnoringCase(cased, u"l", from), naiveLowerFind(cased, u"l", from));
            }
        }
    }
}

TEST(Text, LessInCodeUnitsOrdersAsTextDoes)
{
    // Long shared starts, differences at every place, a unit above U+7FFF, prefixes.
    std::vector<Text> texts = { u"", u"a", u"b", u"\uFFFFa", u"\u00E4" };
    for (std::size_t length = 1; length <= 20; ++length) {
        const Text base(length, u'm');
        texts.push_back(base);
        for (std::size_t place = 0; place < length; ++place) {
            for (const char16_t unit : { u'a', u'z', u'\u8000' }) {
                Text text = base;
                text[place] = unit;
                texts.push_back(text);
            }
        }
    }
    for (const Text& a : texts) {
        for (const Text& b : texts)
            ASSERT_EQ(lessInCodeUnits(a, b), a < b) << a.size() << ' ' << b.size();
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const Text text = decodeCp1252(all);
    EXPECT_EQ(text[0x80], u'\u20AC');
    EXPECT_EQ(text[0xE4], u'\u00E4');
    EXPECT_EQ(text[0x81], u'\u0081');
    EXPECT_EQ(encodeCp1252(text), all);
    EXPECT_EQ(encodeCp1252(u"\u0080\u4E2D"), "??");
}

} // namespace
} // namespace tessarine::convert
