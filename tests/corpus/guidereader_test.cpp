// The guide reader that the corpus reading test measures pages against: small guides, each row
// with the words and buttons a reader must see.
#include "guidereader.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tessarine::reading {
namespace {

using namespace std::string_literals;

// One line per node: its name, its words, then one line per button.
std::string describe(const GuideText& guide)
{
    // The result is compared character for character with a row's reading, so order and spacing
    // count: buttons as they stand in the node, then the two kinds of as-text notes, each by
    // rising line because they come from a map and a set.
    std::ostringstream out;
    for (const GuideNode& node : guide.nodes) {
        out << node.name << ":";
        // The blank goes before each word, so a node without words prints just its name and a
        // colon, as in "about:".
        for (const Word& word : node.words)
            out << " " << word.text;
        out << "\n";
        for (const GuideButton& button : node.buttons) {
            out << "  [" << button.label << "] " << button.action;
            if (!button.target.empty())
                out << " " << button.target;
            if (button.targetLine > 0)
                out << " line " << button.targetLine;
            // Targets are indexes into GuideText::nodes and count from 0: in a guide with the
            // nodes main and about, a link to about prints "-> node 1".
            for (const std::size_t target : button.targetNodes)
                out << " -> node " << target;
            out << "\n";
        }
        // A single "@{" prints no count; a second one on the same line would add " x2".
        for (const auto& [line, count] : node.markupAsText)
            out << "  @{ as text on line " << line << (count > 1 ? " x" + std::to_string(count) : "") << "\n";
        for (const int line : node.commandWordsAsText)
            out << "  command word as text on line " << line << "\n";
    }
    return out.str();
}

struct GuideCase {
    // Also becomes the last part of the test's name, so it must be unique among the rows and hold
    // only letters and digits (or underscores).
    const char* name;
    // A std::string rather than a C string, because a row may hold a zero byte, which would end a
    // C string early.
    std::string guide;
    const char* reading;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the bytes of the struct.
void PrintTo(const GuideCase& c, std::ostream* out)
{
    *out << c.name;
}

class GuideReader : public ::testing::TestWithParam<GuideCase> { };

TEST_P(GuideReader, ReaderSeesTheseWordsAndButtons)
{
    EXPECT_EQ(describe(readGuide(GetParam().guide)), GetParam().reading);
}

// The row with the zero byte needs the `s` suffix, as its text goes on after \0. In the macro row,
// `@{box inner}` becomes `[@{hl inner}]` and then `[inner]`, while the macro that calls itself
// must come to an end and leave exactly eight x. In the last row `link B` must reach nodes 1 and
// 2, since case does not count and neither node hides the other.
const GuideCase kGuideCases[] = {
    { "OnlyNodeBodiesAreShownAndCommandLinesAreNot",
      "@database x.guide\n@author Me\nstray words\n@node main \"Main page\"\n@title Main\n@toc main\n"
      "Hello  world\n@remark not shown\n@endnode\nbetween nodes\n@NODE two\ntext\n@ENDNODE\n",
      "main: Hello world\ntwo: text\n" },
    { "CommandWordsAfterOtherTextAreText",
      "@node main\nMail robert@next.example.org, see @next week and @node x\n @endnode here\n@endnode\n",
      "main: Mail robert@next.example.org, see @next week and @node x @endnode here\n" },
    { "NodeLineEndsANodeWhoseEndIsMissing", "@node a\nfirst\n@node b \"Bee\"\nsecond\n@endnode\n",
      "a: first\nb: second\n" },
    { "LinesEndAtLfCrCrLfAndZeroBytes", "@node a\rone\r\ntwo\0three\n\nfour"s, "a: one two three four\n" },
    { "AttributeCommandsShowNothing",
      "@node a\n@{b}bold@{ub} @{fg shine}sh@{fg text}ine @{apen 3}x@{apen 1} @{lindent 2}@{pari 1}@{pard}"
      "@{jcenter}@{settabs 4 8}@{cleartabs}@{code}@{plain}@{body}@{unknown thing}y @{u}@{i}z@{ui}@{uu}\n",
      "a: bold shine x y z\n" },
    { "TabLineAndParSeparateWordsAndTheFormatNamesItself",
      "@node a\none@{tab}two@{line}three@{par}four @{AmigaGuide}-Text\n",
      "a: one two three four Amigaguide\xA9-Text\n" },
    { "EscapesGiveALiteralAtAndBackslash", "@node a\n\\@{b} not bold, C:\\\\dir and \\n\n\\@title is text\n",
      "a: @{b} not bold, C:\\dir and \\n @title is text\n  @{ as text on line 2\n"
      "  command word as text on line 3\n" },
    { "UnclosedCommandCountsAsWritten", "@node a\nsee @{b}this @{\"Go\" link a and on\n@{fg shine text\n",
      "a: see this @{\"Go\" link a and on @{fg shine text\n  @{ as text on line 2\n  @{ as text on line "
      "3\n" },
    { "ButtonFormsThatReadersMeet",
      "@node main\n@{\"About\"link about} @{\"Go\" LINK about} @{\"One\"                 link about}"
      " @{ \"Two words\" alink \"Two words\"} @{\"\" link about} @{\"Line\" link about 3} @{\"Q\" link "
      "\"about\" 12}"
      "\n@endnode\n@node about\n@endnode\n@node \"Two words\"\n@endnode\n",
      "main: About Go One Two words Line Q\n"
      "  [About] link about -> node 1\n  [Go] link about -> node 1\n  [One] link about -> node 1\n"
      "  [Two words] alink Two words -> node 2\n  [] link about -> node 1\n"
      "  [Line] link about line 3 -> node 1\n  [Q] link about line 12 -> node 1\n"
      "about:\nTwo words:\n" },
    { "CommandButtonsShowTheirLabelAndLeadNowhere",
      "@node main\n@{\"Beep\" beep} @{\"Run\" rx \"script.rexx\"} @{\"Shell\" system \"dir\"} @{\"Bye\" quit}"
      " @{\"Own\" link other.guide/main} @{\"Lost\" link Nowhere} @{\"Bob's\" link main}\n",
      "main: Beep Run Shell Bye Own Lost Bob's\n  [Beep] beep\n  [Run] rx\n  [Shell] system\n  [Bye] quit\n"
      "  [Own] link other.guide/main\n  [Lost] link Nowhere\n  [Bob's] link main -> node 0\n" },
    { "LabelAndTextAroundItFormWords", "@node a\n(@{\"x\" link a}) pre@{b}fix\n",
      "a: (x) prefix\n  [x] link a -> node 0\n" },
    { "MacrosShowTheirTextWithArguments",
      "@macro hl \"@{b}$1@{ub}\"\n@macro box \"[@{hl $1}]\"\n@macro loop \"@{loop}x\"\n@node a\n"
      "@{hl \"two words\"} @{box inner} @{HL} @{loop}\n",
      "a: two words [inner] xxxxxxxx\n" },
    { "SoftHyphenAndNoBreakSpace",
      "@node a\nco\xAD"
      "op one\xA0two\n",
      "a: co-op one two\n" },
    { "DuplicateNodeNamesAreAllTargets",
      "@node a\n@{\"x\" link B}\n@endnode\n@node b\n@endnode\n@node B\n@endnode\n",
      "a: x\n  [x] link B -> node 1 -> node 2\nb:\nB:\n" },
};

INSTANTIATE_TEST_SUITE_P(Guides, GuideReader, ::testing::ValuesIn(kGuideCases),
                         [](const ::testing::TestParamInfo<GuideCase>& info) {
                             // Without this generator the tests would be numbered, and a failure
                             // would not tell which row it belongs to.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tessarine::reading
