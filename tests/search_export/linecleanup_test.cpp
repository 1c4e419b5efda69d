#include "search_export/linecleanup.h"

#include "base/cp1252.h"
#include "search_export/pagebytes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::searchexport {
namespace {

using convert::Text;

std::string cleanedForSearch(std::string_view line)
{
    std::string cleaned;
    cleanUpSearchTags(line, cleaned);
    return cleaned;
}

// A rule stated on text, applied to page bytes.
std::string onText(const std::string& bytes, const std::function<void(Text&)>& rule)
{
    Text text = convert::decodeCp1252(bytes);
    rule(text);
    return convert::encodeCp1252(text);
}

// The tag clean-up as its rule states it: ten replacements, one after the other.
std::string tagsReplacedOneByOne(const std::string& line)
{
    return onText(line, [](Text& text) {
        for (const char16_t* tag : {u"<b>", u"</b>", u"<i>", u"</i>", u"<u>", u"</u>", u"<pre>", u"</pre>",
                                    u"<font color=white>", u"</font>"})
            convert::replaceAll(text, tag, u" ");
    });
}

// Every sequence of up to `length` tokens, each passed to `check`.
void forEachSequence(const std::vector<std::string>& tokens, std::size_t length,
                     const std::function<void(const std::string&)>& check)
{
    std::vector<std::size_t> index;
    std::function<void(std::string)> extend = [&](const std::string& text) {
        check(text);
        if (index.size() == length)
            return;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            index.push_back(i);
            extend(text + tokens[i]);
            index.pop_back();
        }
    };
    extend("");
}

TEST(SearchTagCleanUp, TurnsEachFormattingTagIntoOneBlankAndKeepsOtherMarkup)
{
    EXPECT_EQ(cleanedForSearch("<b>Bold</b> and <i>it</i><u>u</u>"), " Bold  and  it  u ");
    EXPECT_EQ(cleanedForSearch("<pre><font color=white>x</font></pre>"), "  x  ");
    EXPECT_EQ(cleanedForSearch("<B>caps</B> &lt;b&gt; <a href=\"x\">y</a>"), "<B>caps</B> &lt;b&gt; <a href=\"x\">y</a>");
    EXPECT_EQ(cleanedForSearch(""), "");
}

TEST(SearchTagCleanUp, GivesWhatTheTenReplacementsInTurnGive)
{
    // The blank a simple tag leaves can complete a font tag; a blank left by "</font>" comes too late.
    EXPECT_EQ(cleanedForSearch("<font<b>color=white>x"), " x");
    EXPECT_EQ(cleanedForSearch("<font</font>color=white>x"), "<font color=white>x");
    forEachSequence({"<b>", "</pre>", "<font", "color=white>", " ", "<font color=white>", "</font>", "<", "x"}, 4,
                    [](const std::string& line) { ASSERT_EQ(cleanedForSearch(line), tagsReplacedOneByOne(line)) << line; });
}

std::string cleanedForExport(std::string line, std::int32_t pageCount = 3)
{
    static const convert::TagTable tagTable;
    ExportLineCleaner(tagTable, pageCount).clean(line);
    return line;
}

struct ExportCase {
    const char* name;
    const char* line; // Windows-1252 bytes
    const char* cleaned;
};

class ExportLineCleaning : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportLineCleaning, StripsTheConvertersMarkup)
{
    EXPECT_EQ(cleanedForExport(GetParam().line), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportLineCleaning,
    ::testing::Values(
        ExportCase{"button",
                   "See <!-- \xA4" "b\xA4 --><input class=\"button2\" type=\"button\" "
                   "onclick=\"window.location.href='0002.html'\" value=\"Next&nbsp;page\"> for more.",
                   "See  Next page for more."},
        ExportCase{"buttonWithLineNumberLosesItsTarget",
                   "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0002.html#12'\" "
                   "value=\"Go\">",
                   " Go"},
        ExportCase{"lineTargetBeyondPageCountStays", "0099.html#3'\" Go", "0099.html#3'\" Go"},
        ExportCase{"targetBeyondPageCountStays",
                   "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0004.html'\" "
                   "value=\"Go\">",
                   "0004.html'\" Go"},
        ExportCase{"tagTableHtmlAndBrackets",
                   "<b>a</b> <span style=\"color:#ffffff;font-weight:bold;\">b</span> &lt;c&gt; Amigaguide\xA9 &quot;",
                   "a b c  &quot;"},
        ExportCase{"semicolonQuoteBracketGoesBeforeQuoteBracket", "x;\">y\">z", "xyz"},
        ExportCase{"alertOfAMissingNodeInTheOlderWording",
                   "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [old]- is not "
                   "found!\\nThe author of the .guide most likely forgot to write/configure it.');\" value=\"Old\">",
                   "old Old"},
        ExportCase{"alertOfAnExternalFile",
                   "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The button [Disk] links to "
                   "an external file:\\nsys:file\\n\\nThis viewer does not support that!');\" value=\"Disk\">",
                   "Disksys:file Disk"},
        ExportCase{"plainLink", "Visit <a href=\"http://x.org/\">http://x.org/</a> now",
                   "Visit http://x.org/http://x.org/ now"},
        ExportCase{"emptyLine", "", ""}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

// Step ten as its rule states it: page by page, 1 to PageCount.
std::string targetsRemovedPageByPage(const std::string& line, std::int32_t pageCount)
{
    return onText(line, [pageCount](Text& text) {
        for (std::int32_t page = 1; page <= pageCount; ++page)
            convert::replaceAll(text, convert::fourDigits(page) + u".html'\"", u"");
    });
}

TEST(ExportLineCleaning, RemovesPageTargetsAsThePageByPageRuleDoes)
{
    // Removing page 1's target joins its neighbours into a target of page 2, whose turn comes later;
    // the other way round the joined target of page 1 stays.
    EXPECT_EQ(cleanedForExport("000001.html'\"02.html'\""), "");
    EXPECT_EQ(cleanedForExport("000002.html'\"01.html'\""), "0001.html'\"");
    EXPECT_EQ(cleanedForExport("10001.html'\" 0000.html'\""), "1 0000.html'\"");
    forEachSequence({"0", "1", "0001.html'\"", "0002.html'\"", "0003.html'\"", ".html'\"", "01.html'\"", ".ht", "ml'\""},
                    4, [](const std::string& line) {
                        ASSERT_EQ(cleanedForExport(line, 2), targetsRemovedPageByPage(line, 2)) << line;
                    });
}

TEST(ExportLineCleaning, LineWithATargetOfEveryPageIsCleanedInOnePass)
{
    std::string line;
    for (std::int32_t page = 9999; page >= 1; --page)
        line += convert::toUtf8(convert::fourDigits(page)) + ".html'\"";
    EXPECT_EQ(cleanedForExport(line, 9999), "");
}

TEST(ExportLineCleaning, RemovesTheHtmlOfMacroRowsThatHoldAny)
{
    // The macro "a|b" makes the row "@{a|b}|a|b}||...", whose third field is "a".
    convert::TagTable tagTable;
    ASSERT_TRUE(tagTable.append(u"@{a|b}|a|b}||" + convert::TagTable::placeholder(tagTable.TagCount())));
    std::string line = "a cat";
    ExportLineCleaner(tagTable, 1).clean(line);
    EXPECT_EQ(line, " ct");
}

TEST(PageBytes, LowerCaseOfEveryByteIsTheLowerCaseOfItsCharacter)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t character = convert::decodeCp1252(static_cast<unsigned char>(byte));
        EXPECT_EQ(convert::decodeCp1252(pagebytes::lowerByte(static_cast<unsigned char>(byte))),
                  convert::toLower(character))
            << byte;
    }
    EXPECT_EQ(pagebytes::encodeExactly(u"Caf\u00E9 \u20AC"), std::optional<std::string>("Caf\xE9 \x80"));
    EXPECT_EQ(pagebytes::encodeExactly(u"\u0100"), std::nullopt);
}

TEST(PageBytes, ReplacesInPlaceLeftToRightWithoutOverlap)
{
    std::string bytes = "aaaa&nbsp;b&nbsp;";
    EXPECT_EQ(pagebytes::replaceAllInPlace(bytes, "aa", "a"), 2U);
    EXPECT_EQ(bytes, "aa&nbsp;b&nbsp;");
    EXPECT_EQ(pagebytes::replaceAllInPlace(bytes, "&nbsp;", " "), 2U);
    EXPECT_EQ(bytes, "aa b ");
    EXPECT_EQ(pagebytes::replaceAllInPlace(bytes, "", ""), 0U);
}

} // namespace
} // namespace tessarine::searchexport
