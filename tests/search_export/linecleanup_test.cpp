#include "linecleanup.h"

#include "cp1252.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::searchexport {
namespace {

using convert::fromAscii;

Text cleanedForSearch(TextView line)
{
    Text cleaned;
    cleanUpSearchTags(line, cleaned);
    return cleaned;
}

// The tag clean-up as its rule states it: ten replacements, one after the other.
Text tagsReplacedOneByOne(Text line)
{
    for (const char16_t* tag : {u"<b>", u"</b>", u"<i>", u"</i>", u"<u>", u"</u>", u"<pre>", u"</pre>",
                                u"<font color=white>", u"</font>"})
        convert::replaceAll(line, tag, u" ");
    return line;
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
    EXPECT_EQ(cleanedForSearch(u"<b>Bold</b> and <i>it</i><u>u</u>"), u" Bold  and  it  u ");
    EXPECT_EQ(cleanedForSearch(u"<pre><font color=white>x</font></pre>"), u"  x  ");
    EXPECT_EQ(cleanedForSearch(u"<B>caps</B> &lt;b&gt; <a href=\"x\">y</a>"), u"<B>caps</B> &lt;b&gt; <a href=\"x\">y</a>");
    EXPECT_EQ(cleanedForSearch(u""), u"");
}

TEST(SearchTagCleanUp, GivesWhatTheTenReplacementsInTurnGive)
{
    // The blank a simple tag leaves can complete a font tag; a blank left by "</font>" comes too late.
    EXPECT_EQ(cleanedForSearch(u"<font<b>color=white>x"), u" x");
    EXPECT_EQ(cleanedForSearch(u"<font</font>color=white>x"), u"<font color=white>x");
    forEachSequence({"<b>", "</pre>", "<font", "color=white>", " ", "<font color=white>", "</font>", "<", "x"}, 4,
                    [](const std::string& bytes) {
                        const Text line = fromAscii(bytes);
                        ASSERT_EQ(cleanedForSearch(line), tagsReplacedOneByOne(line)) << bytes;
                    });
}

Text cleanedForExport(Text line, std::int32_t pageCount = 3)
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
    EXPECT_EQ(convert::encodeCp1252(cleanedForExport(convert::decodeCp1252(GetParam().line))), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportLineCleaning,
    ::testing::Values(
        ExportCase{"button",
                   "See <!-- \xA4" "b\xA4 --><input class=\"button2\" type=\"button\" "
                   "onclick=\"window.location.href='0002.html'\" value=\"Next&nbsp;page\"> for more.",
                   "See  Next page for more."},
        ExportCase{"buttonWithLineNumberKeepsItsTarget",
                   "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0002.html#12'\" "
                   "value=\"Go\">",
                   "0002.html#12'\" Go"},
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
Text targetsRemovedPageByPage(Text line, std::int32_t pageCount)
{
    for (std::int32_t page = 1; page <= pageCount; ++page)
        convert::replaceAll(line, convert::fourDigits(page) + u".html'\"", u"");
    return line;
}

TEST(ExportLineCleaning, RemovesPageTargetsAsThePageByPageRuleDoes)
{
    // Removing page 1's target joins its neighbours into a target of page 2, whose turn comes later;
    // the other way round the joined target of page 1 stays.
    EXPECT_EQ(cleanedForExport(u"000001.html'\"02.html'\""), u"");
    EXPECT_EQ(cleanedForExport(u"000002.html'\"01.html'\""), u"0001.html'\"");
    EXPECT_EQ(cleanedForExport(u"10001.html'\" 0000.html'\""), u"1 0000.html'\"");
    forEachSequence({"0", "1", "0001.html'\"", "0002.html'\"", "0003.html'\"", ".html'\"", "01.html'\"", ".ht", "ml'\""},
                    4, [](const std::string& bytes) {
                        const Text line = fromAscii(bytes);
                        ASSERT_EQ(cleanedForExport(line, 2), targetsRemovedPageByPage(line, 2)) << bytes;
                    });
}

TEST(ExportLineCleaning, LineWithATargetOfEveryPageIsCleanedInOnePass)
{
    Text line;
    for (std::int32_t page = 9999; page >= 1; --page)
        line += convert::fourDigits(page) + u".html'\"";
    EXPECT_EQ(cleanedForExport(line, 9999), u"");
}

} // namespace
} // namespace tessarine::searchexport
