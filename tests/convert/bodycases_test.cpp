// Body line conversion cases, read from tests/cases/*.txt (UTF-8). One file per behaviour; each case
// is converted inside a small fixed guide and its page lines are compared with the expected ones.
//
//   # a comment (outside the sections)
//   === Title of the case
//   guide lines: the body of the node "Case", page 0009.html
//   --- page
//   the expected body lines of 0009.html (between the two data markers)
//   --- warnings
//   the expected warnings of the first pass (sorted, as the WarningList is); without this section
//   none are expected
//   --- line references
//   the expected ButtonRefList rows; when present, LineRefsPresent must be set exactly when there
//   are rows; without this section there must be none
//   --- before
//   guide lines before the first node (e.g. "@macro" lines)
//   --- settings
//   "RemoveBadChars=1", "NoEndNode" (the case's body is not followed by an "@endnode" line)
//
// Notation: "⟨hh⟩" (hex) is the character U+00hh: ⟨09⟩ TAB, ⟨0C⟩ form feed, ⟨20⟩ a blank that
// ends a line, ⟨AD⟩ soft hyphen, ⟨80⟩ the placeholder character (written to a page as "?").
// A warnings line "⟨×N⟩text" stands for N equal lines. A line may not end in a blank; empty lines
// at the end of a section are ignored, and "⟨⟩" is an empty line that counts.
//
// The fixed guide, demo.guide:
//   @database demo.guide
//   (before)
//   @node Main "Main"        0001.html      @node Node              0005.html
//   @node Intro "Intro"      0002.html      @node "Bob's"           0006.html
//   @node "My Node" "Mine"   0003.html      @node Twin / @node Twin 0007.html, 0008.html
//   @node NodeA              0004.html      @node Case "Case"       0009.html
// each with one line of text and "@endnode", then the case's body and "@endnode".
#include "base/cp1252.h"
#include "testsupport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;

struct BodyCase {
    std::string file;
    int line = 0;
    std::string title;
    std::vector<Text> body;
    std::vector<Text> page;
    std::vector<Text> warnings;
    std::vector<Text> lineReferences;
    std::vector<Text> before;
    std::vector<Text> settings;
    std::string error; // a malformed case fails with this
};

void PrintTo(const BodyCase& c, std::ostream* out)
{
    *out << c.file << ":" << c.line;
}

constexpr std::string_view kOpenNotation = "\u27E8"; // ⟨
constexpr std::string_view kCloseNotation = "\u27E9"; // ⟩
constexpr std::string_view kTimes = "\u00D7"; // ×

// Expands ⟨hh⟩ in a UTF-8 case line. Returns false on a malformed notation.
bool decodeCaseLine(const std::string& utf8, Text& out)
{
    out.clear();
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t open = utf8.find(kOpenNotation, at);
        if (open == std::string::npos) {
            out += fromUtf8(utf8.substr(at));
            break;
        }
        out += fromUtf8(utf8.substr(at, open - at));
        const std::size_t close = utf8.find(kCloseNotation, open);
        if (close == std::string::npos)
            return false;
        const std::string hex = utf8.substr(open + kOpenNotation.size(), close - open - kOpenNotation.size());
        if (!hex.empty()) {
            if (hex.size() > 4 || !std::all_of(hex.begin(), hex.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c));
                }))
                return false;
            out += static_cast<char16_t>(std::stoul(hex, nullptr, 16));
        }
        at = close + kCloseNotation.size();
    }
    return true;
}

std::vector<BodyCase> readCaseFile(const fs::path& path)
{
    std::vector<BodyCase> cases;
    std::ifstream in(path, std::ios::binary);
    std::string raw;
    std::vector<Text>* section = nullptr;
    int lineNumber = 0;
    const auto trimSection = [](std::vector<Text>& lines) {
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        for (Text& line : lines) {
            if (line == u"\u27E8\u27E9")
                line.clear();
        }
    };
    const auto finish = [&]() {
        if (cases.empty())
            return;
        BodyCase& c = cases.back();
        for (auto* lines : { &c.body, &c.page, &c.warnings, &c.lineReferences, &c.before, &c.settings })
            trimSection(*lines);
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.rfind("=== ", 0) == 0) {
            finish();
            cases.push_back(
                BodyCase { path.filename().string(), lineNumber, raw.substr(4), {}, {}, {}, {}, {}, {}, {} });
            section = &cases.back().body;
            continue;
        }
        if (cases.empty() || section == nullptr) {
            if (!raw.empty() && raw[0] != '#')
                ADD_FAILURE() << path << ":" << lineNumber << ": text outside a case";
            continue;
        }
        BodyCase& current = cases.back();
        if (raw.rfind("--- ", 0) == 0) {
            const std::string name = raw.substr(4);
            if (name == "page")
                section = &current.page;
            else if (name == "warnings")
                section = &current.warnings;
            else if (name == "line references")
                section = &current.lineReferences;
            else if (name == "before")
                section = &current.before;
            else if (name == "settings")
                section = &current.settings;
            else
                current.error = "unknown section '" + name + "' at line " + std::to_string(lineNumber);
            continue;
        }
        if (!raw.empty() && raw.back() == ' ')
            current.error = "line " + std::to_string(lineNumber) + " ends in a blank; write \u27E820\u27E9";
        if (section == &current.warnings
            && raw.rfind(std::string(kOpenNotation) + std::string(kTimes), 0) == 0) {
            const std::size_t close = raw.find(kCloseNotation);
            const std::size_t countStart = kOpenNotation.size() + kTimes.size();
            const int count = std::stoi(raw.substr(countStart, close - countStart));
            Text text;
            if (!decodeCaseLine(raw.substr(close + kCloseNotation.size()), text))
                current.error = "bad notation at line " + std::to_string(lineNumber);
            for (int i = 0; i < count; ++i)
                section->push_back(text);
            continue;
        }
        if (raw == std::string(kOpenNotation) + std::string(kCloseNotation)) {
            section->push_back(u"\u27E8\u27E9"); // kept through the trimming, then made empty
            continue;
        }
        Text text;
        if (!decodeCaseLine(raw, text))
            current.error = "bad notation at line " + std::to_string(lineNumber);
        section->push_back(text);
    }
    finish();
    for (BodyCase& c : cases) {
        for (const Text& setting : c.settings) {
            if (setting != u"RemoveBadChars=1" && setting != u"NoEndNode")
                c.error = "unknown setting " + toUtf8(setting);
        }
    }
    return cases;
}

std::vector<BodyCase> allCases()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TESSARINE_TEST_CASES_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<BodyCase> cases;
    for (const fs::path& file : files) {
        auto fileCases = readCaseFile(file);
        cases.insert(cases.end(), fileCases.begin(), fileCases.end());
    }
    return cases;
}

// Windows-1252 bytes of case text; false when a character has no byte.
bool hasSetting(const BodyCase& c, TextView setting)
{
    return std::find(c.settings.begin(), c.settings.end(), setting) != c.settings.end();
}

bool encodeCaseText(const Text& text, std::string& bytes)
{
    bytes = encodeCp1252(text);
    return decodeCp1252(bytes) == text || text.find(u'\u0080') != Text::npos;
}

// Case notation for a failure message: control and C1 characters as ⟨hh⟩, the rest as UTF-8.
std::string shown(TextView text)
{
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || unit == 0xAD) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(unit));
            out += std::string(kOpenNotation) + hex + std::string(kCloseNotation);
        } else {
            out += toUtf8(TextView(&unit, 1));
        }
    }
    if (!out.empty() && out.back() == ' ')
        out += std::string(kOpenNotation) + "20" + std::string(kCloseNotation);
    return out;
}

std::string difference(const std::vector<Text>& expected, const std::vector<Text>& actual)
{
    std::ostringstream out;
    const std::size_t lines = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < lines; ++i) {
        const bool hasExpected = i < expected.size();
        const bool hasActual = i < actual.size();
        if (hasExpected && hasActual && expected[i] == actual[i]) {
            out << "    " << shown(expected[i]) << "\n";
            continue;
        }
        if (hasExpected)
            out << "  - " << shown(expected[i]) << "\n";
        if (hasActual)
            out << "  + " << shown(actual[i]) << "\n";
    }
    return out.str();
}

std::string guideBytes(const BodyCase& c, std::string& error)
{
    std::string guide = "@database demo.guide\n";
    const auto appendLines = [&](const std::vector<Text>& lines) {
        for (const Text& line : lines) {
            std::string bytes;
            if (!encodeCaseText(line, bytes))
                error = "not Windows-1252: " + shown(line);
            guide += bytes + "\n";
        }
    };
    appendLines(c.before);
    guide += "@node Main \"Main\"\nmain\n@endnode\n"
             "@node Intro \"Intro\"\nintro\n@endnode\n"
             "@node \"My Node\" \"Mine\"\nmine\n@endnode\n"
             "@node NodeA\nnode a\n@endnode\n"
             "@node Node\nnode\n@endnode\n"
             "@node \"Bob's\"\nbob\n@endnode\n"
             "@node Twin\nfirst twin\n@endnode\n"
             "@node Twin\nsecond twin\n@endnode\n"
             "@node Case \"Case\"\n";
    appendLines(c.body);
    if (!hasSetting(c, u"NoEndNode"))
        guide += "@endnode\n";
    return guide;
}

class BodyCaseTest : public ::testing::TestWithParam<BodyCase> { };

TEST_P(BodyCaseTest, ConvertsToTheExpectedPage)
{
    const BodyCase& c = GetParam();
    const std::string where = c.file + ":" + std::to_string(c.line) + ": " + c.title;
    ASSERT_TRUE(c.error.empty()) << where << ": " << c.error;

    testing::ConversionFixture fixture;
    fixture.program.RemoveBadChars = hasSetting(c, u"RemoveBadChars=1") ? 1 : 0;
    std::string error;
    const std::string guide = guideBytes(c, error);
    ASSERT_TRUE(error.empty()) << where << ": " << error;
    // The resolution pass uses the rows up; they are compared as the first pass left them.
    std::vector<Text> lineReferences;
    fixture.ui.onFirstPassFinished = [&] { lineReferences = fixture.guide.ButtonRefList; };
    ASSERT_EQ(fixture.convert(fixture.writeGuide("demo.guide", guide)), RunOutcome::Converted) << where;
    ASSERT_GE(fixture.guide.PageCount, 9) << where;

    std::vector<Text> page;
    for (const std::string& bytes : testing::bodyLines(fixture.pageLines("0009.html")))
        page.push_back(decodeCp1252(bytes));
    std::vector<Text> expectedPage;
    for (const Text& line : c.page)
        expectedPage.push_back(decodeCp1252(encodeCp1252(line)));
    EXPECT_TRUE(page == expectedPage) << where << "\n  page lines (- expected, + actual):\n"
                                      << difference(expectedPage, page);

    const auto& entries = fixture.guide.warningList.entries();
    const std::vector<Text> warnings(entries.begin(), entries.begin() + fixture.guide.sortedWarningCount);
    std::vector<Text> expectedWarnings = c.warnings;
    std::sort(expectedWarnings.begin(), expectedWarnings.end());
    EXPECT_TRUE(warnings == expectedWarnings) << where << "\n  warnings (- expected, + actual):\n"
                                              << difference(expectedWarnings, warnings);

    EXPECT_TRUE(lineReferences == c.lineReferences)
        << where << "\n  line references (- expected, + actual):\n"
        << difference(c.lineReferences, lineReferences);
    EXPECT_EQ(fixture.guide.LineRefsPresent, !c.lineReferences.empty()) << where;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BodyCaseTest);

INSTANTIATE_TEST_SUITE_P(Cases, BodyCaseTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<BodyCase>& info) {
                             std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_"
                                 + std::to_string(info.param.line);
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace
} // namespace tessarine::convert
