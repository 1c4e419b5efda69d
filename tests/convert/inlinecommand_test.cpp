/*
 * Runs readInlineCommand over a table of one-line guide texts and compares each result as one flat
 * string. The command at the first "@{" is flattened by readingOf, and the rest of the line is cut
 * off at the command's end index, so a row pins both what was read and how far the reader went.
 */
#include "convert/inlinecommand.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

// A line whose command starts at its first "@{", and how it reads: "-" for no command, else
// "button|label|name|arguments" or "attribute|name|arguments" (arguments joined by ",", quoted ones
// in brackets), and the text left after the command.
struct ReadCase {
    const char* name;
    const char16_t* line;
    const char16_t* reading;
    // Not looked at when the reading is "-", because the test returns before comparing it.
    const char16_t* after;
};

// Flattens a command into the notation of ReadCase. A button "a" with the name link, a quoted
// argument My Node and a bare 12 gives "button|a|link|[My Node],12". The bar after the name is
// written even without arguments, so the empty command "@{}" reads "attribute||".
Text readingOf(const InlineCommand& command)
{
    Text reading = command.isButton ? u"button|" + command.label + u"|" : Text(u"attribute|");
    reading += command.name + u"|";
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
        if (i > 0)
            reading += u',';
        const CommandWord& word = command.arguments[i];
        // The brackets keep a quoted argument apart from a bare one with the same text.
        reading += word.quoted ? u"[" + word.text + u"]" : word.text;
    }
    return reading;
}

class InlineCommandTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(InlineCommandTest, ReadsTheCommandAsAReaderOfTheGuide)
{
    const Text line = GetParam().line;
    const std::size_t at = line.find(u"@{");
    const std::optional<InlineCommand> command = readInlineCommand(line, at);
    if (!command) {
        // Also reached when a command was expected but none was read; the case then fails here,
        // and the empty optional is not dereferenced below.
        EXPECT_EQ(Text(GetParam().reading), u"-");
        return;
    }
    EXPECT_EQ(readingOf(*command), Text(GetParam().reading));
    // end counts from the start of the line, not from at. An end equal to the line's length gives
    // the empty text that many rows expect.
    EXPECT_EQ(line.substr(command->end), Text(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InlineCommandTest,
    ::testing::Values(
        ReadCase { "link", u"@{\"Go\" link Intro} on", u"button|Go|link|Intro", u" on" },
        ReadCase { "actionRightAfterTheLabel", u"@{\"About\"link about}", u"button|About|link|about", u"" },
        ReadCase { "paddedLabel", u"@{\"One\"                 link about}", u"button|One|link|about", u"" },
        ReadCase { "emptyLabel", u"@{\"\" LINK \"about\"}", u"button||link|[about]", u"" },
        ReadCase { "blankAfterTheBrace", u"@{ \"x\" link Node}", u"button|x|link|Node", u"" },
        ReadCase { "tabs", u"@{\"x\"\tlink\tNode\t12}", u"button|x|link|Node,12", u"" },
        ReadCase { "quotedTargetAndLine", u"@{\"a\" link \"My Node\" 12}", u"button|a|link|[My Node],12",
                   u"" },
        ReadCase { "braceInTheLabel", u"@{\"a}b\" link x} c", u"button|a}b|link|x", u" c" },
        ReadCase { "quoteLeftOpenRunsToTheBrace", u"@{\"Go\" link \"My Node} x", u"button|Go|link|[My Node]",
                   u" x" },
        ReadCase { "buttonWithoutBrace", u"see @{\"Next\" Link", u"-", u"" },
        ReadCase { "attribute", u"@{fg  Shine}x", u"attribute|fg|Shine", u"x" },
        ReadCase { "macroCallWithArguments", u"@{m \"a b\" c}", u"attribute|m|[a b],c", u"" },
        ReadCase { "attributeWithoutBrace", u"@{b bold", u"-", u"" },
        ReadCase { "labelNeverClosed", u"@{\"abc link x", u"-", u"" },
        ReadCase { "empty", u"@{}x", u"attribute||", u"x" }),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessarine::convert
