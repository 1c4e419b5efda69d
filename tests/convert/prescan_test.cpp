/*
 * Follows a node name from its line in the guide to the page a link finds. A node line is reduced
 * to a key, the key is stored in NodeTable as a row of the form key|page, and lookup turns a link
 * target back into the page name. The page name comes from the row number, so each node line must
 * yield exactly one row, in file order. Reading a file in two parts has to keep that order as
 * well, and randomised tests compare both the split reading and the lookup with simpler ways to
 * get the same answer.
 */
#include "convert/prescan.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace tessarine::convert {
namespace {

struct KeyCase {
    const char* name;
    const char16_t* line;
    const char16_t* key;
};

class NodeKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(NodeKeyTest, DerivesTheKeyFromTheNodeLine)
{
    EXPECT_EQ(nodeKeyOfLine(GetParam().line), Text(GetParam().key));
}

// Keys are lower case. A quoted name loses its blanks, while an unquoted one stops at the first
// blank, so "Two Words" gives "two". An apostrophe becomes U+00B4, and with backslashes the part
// between the first and the second counts, or the rest if there is only one. A tab or a second
// blank after @node leaves the key empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeKeyTest,
    ::testing::Values(KeyCase { "unquotedNameWithQuotedTitle", u"@node Main \"Main page\"", u"main" },
                      KeyCase { "quotedName", u"@node \"Main Menu\"", u"mainmenu" },
                      KeyCase { "unquoted", u"@node intro", u"intro" },
                      KeyCase { "apostrophe", u"@node \"Bob's\"", u"bob\u00B4s" },
                      KeyCase { "backslash", u"@node \"dir\\node\"", u"node" },
                      KeyCase { "twoBackslashes", u"@node \"a\\b\\c\"", u"b" },
                      KeyCase { "twoBlanks", u"@node  main", u"" }, KeyCase { "tab", u"@node\tmain", u"" },
                      KeyCase { "upperCase", u"@NODE INTRO \"Intro\"", u"intro" },
                      KeyCase { "nameRunsToTheEnd", u"@node Two Words", u"two" },
                      KeyCase { "bare", u"@node", u"" }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(Prescan, NumbersEveryNodeLineFromRowOne)
{
    testing::ConversionFixture fixture;
    // The last node has neither text nor @endnode and must still get a row; the @database line
    // gets none.
    fixture.convert(fixture.writeGuide("g.guide",
                                       "@database g\n@node main \"M\"\nx\n@endnode\n"
                                       "@NODE Second\ny\n@endnode\n@node \"Bob's\"\n"));
    const NodeTable& table = fixture.guide.nodeTable;
    ASSERT_EQ(table.NodeCount(), 3);
    // Row 0 stays empty, so row n belongs to page n.
    EXPECT_EQ(table.row(0), u"");
    EXPECT_EQ(table.row(1), u"main|0001.html");
    EXPECT_EQ(table.row(2), u"second|0002.html");
    EXPECT_EQ(table.row(3), u"bob\u00B4s|0003.html");
}

// A large guide is read in two halves: wherever the split is asked for, among line ends of every
// kind, it falls where a line starts, and the two halves give the keys of the whole.
TEST(Prescan, HalvesSplitAtALineStartGiveTheKeysOfTheWhole)
{
    // The fixed seed makes the generator give the same files on every run, so a failure can be
    // repeated from the round and offset it prints.
    std::mt19937 random(5);
    // The NUL piece needs an explicit length, as a plain literal would end at the NUL and give an
    // empty string.
    const std::vector<std::string> pieces
        = { "@node a", "@NODE \"b c\"", "@node d }",         "text", "@endnode", "x@node e", "\n", "\r",
            "\r\n",    "\r\n",          std::string("\0", 1) };
    testing::TemporaryFolder folder;
    const auto path = folder.path() / "split.guide";
    for (int round = 0; round < 6; ++round) {
        std::string bytes;
        while (bytes.size() < 1500) {
            const std::string& piece = pieces[random() % pieces.size()];
            bytes += piece;
            // Only pieces longer than two bytes get a digit, which varies the keys and leaves the
            // line ends intact.
            if (piece.size() > 2)
                bytes += std::to_string(random() % 3);
        }
        testing::writeBytes(path, bytes);
        // Where lines start, as the line reader splits them.
        std::vector<bool> lineStart(bytes.size() + 1, false);
        for (std::size_t at = 1; at <= bytes.size(); ++at) {
            const char before = bytes[at - 1];
            // A CR followed by LF does not end the line yet. In "a\r\nb" position 2 is no line
            // start, but position 3 is.
            lineStart[at] = (before == '\n' || before == '\r' || before == '\0')
                && !(before == '\r' && at < bytes.size() && bytes[at] == '\n');
        }
        const auto whole = nodeKeysOfLines(path, 0, UINT64_MAX);
        // Guards against a file with hardly any keys, for which the comparison below would prove
        // little.
        ASSERT_GT(whole.size(), 10u);
        for (std::uint64_t offset = 1; offset < bytes.size(); ++offset) {
            const std::uint64_t split = nextLineStart(path, offset);
            // No line start to split at, so there are no two halves to compare.
            if (split == UINT64_MAX)
                continue;
            ASSERT_TRUE(split >= offset && split < bytes.size() && lineStart[split])
                << round << ' ' << offset;
            // Both calls get the same split, as the end of one range and the start of the other,
            // so a line read twice or skipped would show up in the joined list.
            auto halves = nodeKeysOfLines(path, 0, split);
            const auto second = nodeKeysOfLines(path, split, UINT64_MAX);
            halves.insert(halves.end(), second.begin(), second.end());
            ASSERT_EQ(halves, whole) << round << ' ' << offset;
        }
    }
}

TEST(Prescan, BraceCleanUpRunsBeforeTheKeyIsTaken)
{
    testing::ConversionFixture fixture;
    fixture.convert(fixture.writeGuide("g.guide", "@node a }b\n@endnode\n"));
    // The clean-up removes the blank before the brace. If the key were taken first, the unquoted
    // name would stop at that blank and give "a".
    EXPECT_EQ(fixture.guide.nodeTable.row(1), u"a}b|0001.html");
}

TEST(NodeTable, LookupFindsTheLastMatchingRow)
{
    NodeTable table;
    table.addRow(u"intro");
    table.addRow(u"other");
    table.addRow(u"intro");
    Text page = u"unchanged";
    // The target's surrounding blanks and its letter case do not count. Rows 1 and 3 both match,
    // and row 3 gives the page.
    EXPECT_TRUE(table.lookup(u" INTRO ", page));
    EXPECT_EQ(page, u"0003.html");
    page = u"unchanged";
    EXPECT_FALSE(table.lookup(u"missing", page));
    // A failed lookup must leave the caller's string as it was.
    EXPECT_EQ(page, u"unchanged");
    EXPECT_TRUE(table.lookup(u"", page) == false);
}

// Many rows, keys differing in letter case (ASCII and beyond), blanks and "|": every look-up answers
// what a scan over all rows answers, the last matching row winning.
TEST(NodeTable, LookupAnswersAsAScanOverAllRows)
{
    // A "|" inside a key shifts the fields: for the key "a|x", field 0 is "a" and field 1 is "x"
    // instead of the page name. The lookup has to agree with the scan even then.
    const std::vector<Text> pieces = { u"a", u"A", u"\u00E4", u"\u00C4", u"i", u"\u0130", u" ", u"|", u"x" };
    std::mt19937 random(17);
    const auto randomText = [&] {
        // Zero to four pieces, so empty texts and repeated keys occur too.
        Text text;
        for (std::size_t n = random() % 5; n > 0; --n)
            text += pieces[random() % pieces.size()];
        return text;
    };
    NodeTable table;
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(table.addRow(randomText()));
    for (int i = 0; i < 3000; ++i) {
        const Text target = randomText();
        // An optional keeps a match whose page field is empty apart from no match.
        std::optional<Text> scanned;
        for (std::int32_t n = 1; n <= table.NodeCount(); ++n) {
            const TextView row = table.row(n);
            // There is no break after a match, so a later row replaces an earlier one.
            if (toLower(fieldAt(row, u'|', 0)) == toLower(trimBlanks(target)))
                scanned = Text(trimBlanks(fieldAt(row, u'|', 1)));
        }
        Text page = u"unchanged";
        ASSERT_EQ(table.lookup(target, page), scanned.has_value()) << toUtf8(target);
        EXPECT_EQ(page, scanned.value_or(u"unchanged")) << toUtf8(target);
    }
}

TEST(NodeTable, AnEmptyKeyMatchesAnEmptyTarget)
{
    NodeTable table;
    table.addRow(u"");
    Text page;
    // An empty target is looked up like any other and fails only when no row has an empty key.
    EXPECT_TRUE(table.lookup(u"", page));
    EXPECT_EQ(page, u"0001.html");
}

TEST(NodeTable, RefusesRowsBeyondItsCapacity)
{
    NodeTable table;
    // Equal keys are not merged; each takes a row of its own and counts towards the capacity.
    for (int i = 0; i < capacity::NodeTable; ++i)
        ASSERT_TRUE(table.addRow(u"n"));
    EXPECT_FALSE(table.addRow(u"n"));
    EXPECT_EQ(table.NodeCount(), capacity::NodeTable);
}

} // namespace
} // namespace tessarine::convert
