/*
 * Runs attribute commands against a PageStyle and checks the HTML that results. Each command is
 * wrapped as a guide would write it, parsed by readInlineCommand and handed to
 * applyAttributeCommand, which uses the style to know what is already open. That state lasts for a
 * whole case, so the order of the commands matters. Text is a separate step: reopenSpans has to
 * run before it, because a span closed early comes back only when text follows.
 */
#include "convert/inlinecommand.h"
#include "convert/pagestyle.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

// Attribute commands of one page, written one after another with text "x" between them (a command
// name alone, or "|" to stand for text), and the HTML they give.
struct StyleCase {
    // Becomes the suffix of the gtest name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<const char16_t*> commands;
    Text html;
};

class PageStyleTest : public ::testing::TestWithParam<StyleCase> { };

TEST_P(PageStyleTest, WritesTagsThatCloseWhatTheyShould)
{
    PageStyle style;
    Text html;
    for (const char16_t* written : GetParam().commands) {
        if (Text(written) == u"|") {
            // Without this call before the text, a colour that had to be closed along with an
            // outer tag would be missing from the text after it.
            style.reopenSpans(html);
            html += u'x';
            continue;
        }
        const Text line = u"@{" + Text(written) + u"}";
        const std::optional<InlineCommand> command = readInlineCommand(line, 0);
        // Stops the case here, since the next step dereferences the optional.
        ASSERT_TRUE(command.has_value());
        // The same string goes in for both of the last two parameters, so whatever is written
        // through either shows up in one sequence.
        EXPECT_EQ(applyAttributeCommand(*command, style, html, html), AttributeOutcome::Applied)
            << toUtf8(written);
    }
    EXPECT_EQ(html, GetParam().html);
}

constexpr const char16_t* kShine = u"<span style=\"color:#ffffff;font-weight:bold;\">";
constexpr const char16_t* kFill = u"<span style=\"color:#6688bb;font-weight:bold;\">";
constexpr const char16_t* kShadowBack
    = u"<span style=\"background:#000000;color:#ffffff;font-weight:bold;\">";

// Bold and underline may overlap, but spans must nest. With "bg shadow", "fg shine", text, "bg
// back", the shine span lies inside the background, so both are closed; the next text reopens
// shine alone, and "fg text" then closes it. If "fg text" comes before that text, nothing is
// reopened.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageStyleTest,
    ::testing::Values(
        StyleCase { "boldInAnyCase", { u"B", u"|", u"UB" }, u"<b>x</b>" },
        StyleCase { "boldTwiceOpensOnce", { u"b", u"|", u"b", u"|", u"ub", u"|", u"ub" }, u"<b>xx</b>x" },
        StyleCase {
            "closingWhatIsNotOpenWritesNothing", { u"ub", u"fg text", u"bg back", u"apen 1", u"|" }, u"x" },
        StyleCase {
            "boldAndUnderlineMayCloseOutOfOrder", { u"b", u"u", u"|", u"ub", u"uu" }, u"<b><u>x</b></u>" },
        StyleCase { "aColourReplacesTheColourInEffect",
                    { u"fg shine", u"|", u"fg fill", u"|", u"fg text" },
                    (Text(kShine) + u"x</span>" + kFill + u"x</span>") },
        StyleCase { "aForegroundEndingInsideABackgroundReopensIt",
                    { u"bg shadow", u"fg shine", u"|", u"bg back", u"|", u"fg text" },
                    (Text(kShadowBack) + kShine + u"x</span></span>" + kShine + u"x</span>") },
        StyleCase { "aSpanClosedAndEndedBeforeTextIsNotReopened",
                    { u"bg shadow", u"fg shine", u"|", u"bg back", u"fg text", u"|" },
                    (Text(kShadowBack) + kShine + u"x</span></span>x") },
        StyleCase { "boldEndingAroundASpanClosesTheSpanFirst",
                    { u"b", u"fg fill", u"|", u"ub", u"|", u"fg text" },
                    (Text(u"<b>") + kFill + u"x</span></b>" + kFill + u"x</span>") },
        StyleCase { "coloursAddedLaterAreClasses",
                    { u"fg shadow", u"|", u"bg fill", u"|", u"bg background", u"fg text" },
                    u"<span class=\"fg-shadow\">x<span class=\"bg-fill\">x</span></span>" },
        StyleCase { "pensAsClassesTheDefaultPensClose",
                    { u"apen 3", u"|", u"bpen 2", u"|", u"bpen 0", u"apen 1" },
                    u"<span class=\"apen-3\">x<span class=\"bpen-2\">x</span></span>" },
        StyleCase {
            "plainEndsBoldItalicsAndUnderline", { u"b", u"i", u"|", u"plain", u"|" }, u"<b><i>x</i></b>x" },
        StyleCase { "layoutCommandsWriteNothing",
                    { u"jcenter", u"lindent 2", u"pari 4", u"pard", u"settabs 4 8", u"cleartabs", u"body",
                      u"code", u"|" },
                    u"x" },
        StyleCase { "tabAndAmigaguide", { u"tab", u"amigaguide" }, u"\tAmigaguide\u00A9" }),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST(PageStyle, UnknownCommandsAndBreaksAreLeftToTheCaller)
{
    PageStyle style;
    Text html;
    const auto outcome = [&](const char16_t* line) {
        // The optional is dereferenced unchecked, so each line passed in must parse as a command,
        // even one whose name is unknown. The temporary Text lives until the full expression ends,
        // and so outlasts the call that uses the command.
        return applyAttributeCommand(*readInlineCommand(Text(line), 0), style, html, html);
    };
    EXPECT_EQ(outcome(u"@{foo}"), AttributeOutcome::Unknown);
    EXPECT_EQ(outcome(u"@{heading Intro}"), AttributeOutcome::Unknown);
    EXPECT_EQ(outcome(u"@{line}"), AttributeOutcome::LineBreak);
    EXPECT_EQ(outcome(u"@{par}"), AttributeOutcome::ParagraphBreak);
    // Checked after all four calls: for these outcomes the caller has to produce the output
    // itself.
    EXPECT_TRUE(html.empty());
}

} // namespace
} // namespace tessarine::convert
