/*
 * Checks how a prepared term is found in a line of single-byte text: which spans match, in what
 * order, and that holds agrees with matches. A table of short lines covers case, word borders and
 * overlap, and a last test feeds long lines that nearly match at each position.
 */
#include "search_export/termmatcher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessarine::searchexport {
namespace {

struct MatchCase {
    const char* name;
    const char16_t* SearchTerm; // as prepared by the search box
    bool exact;
    // One byte for each character, so \xC9 is a single letter and the spans, given as start and
    // length, count bytes.
    std::string text;
    std::vector<MatchSpan> spans;
};

class TermMatches : public ::testing::TestWithParam<MatchCase> { };

TEST_P(TermMatches, AreFoundLeftToRightWithoutOverlap)
{
    TermMatcher matcher(GetParam().SearchTerm, GetParam().exact);
    EXPECT_EQ(matcher.matches(GetParam().text), GetParam().spans);
    EXPECT_EQ(matcher.holds(GetParam().text), !GetParam().spans.empty());
}

// Under exact a match may not touch a letter, digit or underscore at an end where the term itself
// has a word character. "C++" ends in punctuation, so the x after it does no harm, while the a
// before the second one does. In "aab ab" the part at 1 is passed over and the word at 4 found.
INSTANTIATE_TEST_SUITE_P(
    Cases, TermMatches,
    ::testing::Values(
        MatchCase { "plainAnyCase", u"disk", false, "Disk DISK disks", { { 0, 4 }, { 5, 4 }, { 10, 4 } } },
        MatchCase { "plainAccentedCase", u"\u00e9t\u00e9", false, "\xC9T\xC9", { { 0, 3 } } },
        MatchCase { "plainNotOverlapping", u"aa", false, "aaaaa", { { 0, 2 }, { 2, 2 } } },
        MatchCase { "exactWholeWordsWithCase",
                    u" Disk ",
                    true,
                    "Disk, Disks (Disk) disk _Disk Disk2 Disk",
                    { { 0, 4 }, { 13, 4 }, { 36, 4 } } },
        MatchCase { "exactSkipsAPartToFindTheWord", u" ab ", true, "aab ab", { { 4, 2 } } },
        MatchCase { "exactTermEndingInPunctuation", u" C++ ", true, "C++x aC++", { { 0, 3 } } },
        MatchCase {
            "exactTermOfSeveralWords", u" Disk Tools ", true, "Disk Toolsy, Disk Tools.", { { 13, 10 } } },
        MatchCase { "termNoPageCanHold", u"\u263a", false, "?", {} },
        MatchCase { "emptyTerm", u"", false, "anything", {} },
        MatchCase { "blanksOnlyUnderExact", u"   ", true, "a   b", {} }),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(TermMatcher, LinesBuiltForNearMissesTakeLinearTime)
{
    // Every position holds the term, but never as a whole word: a check that started again at each
    // one would compare the whole term every time.
    const std::string letters(200000, 'a');
    TermMatcher exact(u" " + std::u16string(2000, u'a') + u" ", true);
    EXPECT_FALSE(exact.holds(letters));
    EXPECT_TRUE(exact.matches(letters).empty());
    // Fails only at its last character, the b that the line lacks.
    TermMatcher plain(std::u16string(2000, u'a') + u"b", false);
    EXPECT_FALSE(plain.holds(letters));
    EXPECT_TRUE(plain.matches(letters).empty());
}

} // namespace
} // namespace tessarine::searchexport
