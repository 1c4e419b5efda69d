// Whole guides converted and compared byte for byte with the expected PageSets under
// tests/cases/<case>/. Each case holds input/ (one or more guides, converted in name order in one
// program run, so macro rows carry over) and expected/ (the page folders and report.txt, a summary
// of the tables and messages). Set TESSARINE_UPDATE_GOLDEN=1 to rewrite expected/ from the output;
// review the diff before committing it.
#include "testsupport.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the names are sorted to give the tests the same order
// on each machine. The list is built when the suite is instantiated, before any test runs. A
// folder without input/ is passed over.
std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TESSARINE_TEST_CASES_DIR)) {
        if (entry.is_directory() && fs::exists(entry.path() / "input"))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file under a folder, by relative path; the copied stylesheet is left out, since it is the
// project's design file and not conversion output, and so is the folder's note of its source guide,
// which names this machine's paths.
std::map<std::string, std::string> filesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // The directory iterator would throw on a missing folder. With an empty map instead, a case
    // that has no expected/ yet reports each output file as unexpected.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "guide.css"
            || entry.path().filename() == ".tessarine-pageset")
            continue;
        // generic_string() writes forward slashes on each platform, so the keys of both maps can
        // be compared and printed alike.
        files[fs::relative(entry.path(), folder).generic_string()] = testing::readBytes(entry.path());
    }
    return files;
}

// Reads both texts in step and describes the first line that differs. It is meant for texts
// already known to differ: when both run out together, what is left is a final line feed that
// getline does not show, as with "a" against "a\n".
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream expectedLines(expected);
    std::istringstream actualLines(actual);
    std::string e;
    std::string a;
    for (int line = 1;; ++line) {
        const bool moreExpected = static_cast<bool>(std::getline(expectedLines, e));
        const bool moreActual = static_cast<bool>(std::getline(actualLines, a));
        if (!moreExpected && !moreActual)
            return "files differ only in their last bytes";
        if (e != a || moreExpected != moreActual) {
            return "first difference at line " + std::to_string(line) + "\n  expected: " + e
                + "\n  actual:   " + a;
        }
    }
}

std::map<std::string, std::string> readSettings(const fs::path& caseFolder)
{
    std::map<std::string, std::string> settings;
    std::istringstream text(testing::readBytes(caseFolder / "settings.txt"));
    std::string line;
    while (std::getline(text, line)) {
        // The line is split at its first equals sign, so "a=b=c" sets a to "b=c". Lines without
        // one are ignored, and a repeated name keeps its last value.
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

class GoldenTest : public ::testing::TestWithParam<std::string> { };

TEST_P(GoldenTest, ConvertsToTheExpectedPageSet)
{
    const fs::path caseFolder = fs::path(TESSARINE_TEST_CASES_DIR) / GetParam();
    testing::ConversionFixture fixture;
    const auto settings = readSettings(caseFolder);
    // Set before the first conversion, so it holds for each guide of the case. A value that is not
    // a number makes stoi throw, which fails the test.
    fixture.program.RemoveBadChars
        = settings.count("RemoveBadChars") != 0 ? std::stoi(settings.at("RemoveBadChars")) : 0;

    std::vector<fs::path> guides;
    for (const auto& entry : fs::directory_iterator(caseFolder / "input"))
        guides.push_back(entry.path());
    std::sort(guides.begin(), guides.end());

    std::string report;
    for (const fs::path& guidePath : guides) {
        // The guide is converted from a copy in the fixture's folder, so whatever is written
        // beside it stays out of tests/cases.
        const fs::path copy = fixture.root.path() / "guides" / guidePath.filename();
        testing::writeBytes(copy, testing::readBytes(guidePath));
        // Cleared for each guide, so that its part of the report lists its own messages only.
        fixture.ui.messages.clear();
        const RunOutcome outcome = fixture.convert(fromPath(copy));
        report += "== " + guidePath.filename().string() + "\n";
        report += std::string("outcome: ") + (outcome == RunOutcome::Converted ? "converted" : "rejected")
            + "\n";
        report += "PageCount: " + std::to_string(fixture.guide.PageCount) + "\n";
        report += "NodeCount: " + std::to_string(fixture.guide.NodeCount()) + "\n";
        report += "FirstPageName: " + toUtf8(fixture.guide.FirstPageName) + "\n";
        report += "TagCount: " + std::to_string(fixture.program.tagTable.TagCount()) + "\n";
        report += "GuideInfoList:\n";
        for (const Text& line : fixture.guide.GuideInfoList)
            report += "  " + toUtf8(line) + "\n";
        report
            += "WarningList (" + std::to_string(fixture.guide.sortedWarningCount) + " in the status bar):\n";
        for (const Text& line : fixture.guide.warningList.entries())
            report += "  " + toUtf8(line) + "\n";
        report += "Messages:\n";
        for (const auto& message : fixture.ui.messages)
            report += "  " + toUtf8(message.title) + ": " + toUtf8(message.text) + "\n";
    }
    // Written before the output folder is read, so that the report is compared, or rewritten, like
    // any page file.
    testing::writeBytes(toPath(fixture.program.ProgramFolder) / "report.txt", report);

    const fs::path expectedFolder = caseFolder / "expected";
    const auto actual = filesUnder(toPath(fixture.program.ProgramFolder));
    if (std::getenv("TESSARINE_UPDATE_GOLDEN") != nullptr) {
        // The old folder goes first, or files that are no longer produced would stay in expected/.
        fs::remove_all(expectedFolder);
        for (const auto& [name, bytes] : actual)
            testing::writeBytes(expectedFolder / name, bytes);
        // The skip also leaves the test body, so nothing is compared in a run that rewrites.
        GTEST_SKIP() << "expected files rewritten";
    }
    const auto expected = filesUnder(expectedFolder);
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << GetParam() << ": missing output file " << name;
            continue;
        }
        // Comparing with == keeps whole pages out of the failure text, which names just the first
        // differing line. Failures here do not end the test, so one run lists each file that is
        // wrong.
        EXPECT_TRUE(found->second == bytes)
            << GetParam() << "/" << name << ": " << firstDifference(bytes, found->second);
    }
    // The loop above walks the expected names and cannot see extra output, so the other direction
    // is checked here.
    for (const auto& [name, bytes] : actual) {
        if (expected.count(name) == 0)
            ADD_FAILURE() << GetParam() << ": unexpected output file " << name;
    }
}

// Without this, GoogleTest reports a failure when the cases folder yields no names.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "a-b" runs as "a_b". Names must stay unique after this:
                             // folders "a-b" and "a.b" would clash.
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace
} // namespace tessarine::convert
