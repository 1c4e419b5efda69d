/*
 * Checks the tag clean-up for search and the byte helpers against plainer statements of the same
 * rules. For the clean-up, the model decodes a line to text, makes ten replacements in a fixed
 * order and encodes it again; short token sequences then go through both and must come out equal.
 * The byte helpers are held against the character functions in the same way. A change to the
 * clean-up rule therefore has to be made in the model too, in the right order.
 */
#include "base/cp1252.h"
#include "search_export/linecleanup.h"
#include "search_export/pagebytes.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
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
    // The order is part of the rule: "</font>" comes last, so the blank it leaves can no longer
    // complete a "<font color=white>".
    return onText(line, [](Text& text) {
        for (const char16_t* tag : { u"<b>", u"</b>", u"<i>", u"</i>", u"<u>", u"</u>", u"<pre>", u"</pre>",
                                     u"<font color=white>", u"</font>" })
            convert::replaceAll(text, tag, u" ");
    });
}

// Every sequence of up to `length` tokens, each passed to `check`.
void forEachSequence(const std::vector<std::string>& tokens, std::size_t length,
                     const std::function<void(const std::string&)>& check)
{
    std::vector<std::size_t> index;
    // A std::function, because a lambda held in auto could not call itself by name here. Only the
    // size of index matters: it is the depth reached. As check runs before the depth test, the
    // empty line and the shorter sequences are checked too.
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
    // A tag beside a blank gives two blanks, since blanks are not merged: "</b> and" becomes "
    // and".
    EXPECT_EQ(cleanedForSearch("<b>Bold</b> and <i>it</i><u>u</u>"), " Bold  and  it  u ");
    EXPECT_EQ(cleanedForSearch("<pre><font color=white>x</font></pre>"), "  x  ");
    EXPECT_EQ(cleanedForSearch("<B>caps</B> &lt;b&gt; <a href=\"x\">y</a>"),
              "<B>caps</B> &lt;b&gt; <a href=\"x\">y</a>");
    EXPECT_EQ(cleanedForSearch(""), "");
}

TEST(SearchTagCleanUp, GivesWhatTheTenReplacementsInTurnGive)
{
    // The blank a simple tag leaves can complete a font tag; a blank left by "</font>" comes too late.
    EXPECT_EQ(cleanedForSearch("<font<b>color=white>x"), " x");
    EXPECT_EQ(cleanedForSearch("<font</font>color=white>x"), "<font color=white>x");
    // The nine tokens make 1 + 9 + 81 + 729 + 6561 = 7381 lines. "<font", a simple tag and
    // "color=white>" take three tokens, which leaves one for what stands around them. A failed
    // ASSERT_EQ leaves only the lambda, so the later lines still run.
    forEachSequence(
        { "<b>", "</pre>", "<font", "color=white>", " ", "<font color=white>", "</font>", "<", "x" }, 4,
        [](const std::string& line) {
            ASSERT_EQ(cleanedForSearch(line), tagsReplacedOneByOne(line)) << line;
        });
}

TEST(PageBytes, LowerCaseOfEveryByteIsTheLowerCaseOfItsCharacter)
{
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t character = convert::decodeCp1252(static_cast<unsigned char>(byte));
        EXPECT_EQ(convert::decodeCp1252(pagebytes::lowerByte(static_cast<unsigned char>(byte))),
                  convert::toLower(character))
            << byte;
    }
    EXPECT_EQ(pagebytes::encodeExactly(u"Caf\u00E9 \u20AC"), std::optional<std::string>("Caf\xE9 \x80"));
    // U+0100 has no Windows-1252 byte, so the exact encoding gives no result rather than a
    // substitute character.
    EXPECT_EQ(pagebytes::encodeExactly(u"\u0100"), std::nullopt);
}

} // namespace
} // namespace tessarine::searchexport
