#include "converter.h"
#include "options.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tessarine::cli {
namespace {

namespace fs = std::filesystem;
using tessarine::testing::TemporaryFolder;

TEST(Options, ParsesFlagsAndGuidesInOrder)
{
    const Options options = parseArguments({"--warnings", "-o", "out", "a.guide", "--remove-bad-chars", "--", "-b.guide"});
    EXPECT_TRUE(options.error.empty());
    EXPECT_TRUE(options.printWarnings);
    EXPECT_TRUE(options.removeBadChars);
    EXPECT_EQ(options.outputDir, "out");
    EXPECT_EQ(options.guides, (std::vector<std::string>{"a.guide", "-b.guide"}));
}

TEST(Options, ReportsUnusableArguments)
{
    EXPECT_EQ(parseArguments({}).error, "no guide given");
    EXPECT_EQ(parseArguments({"--bogus", "a"}).error, "unknown option --bogus");
    EXPECT_EQ(parseArguments({"a", "--output-dir"}).error, "option --output-dir needs a folder");
    EXPECT_TRUE(parseArguments({"--help"}).showHelp);
    EXPECT_EQ(parseArguments({"--output-dir=x", "g"}).outputDir, "x");
    EXPECT_EQ(parseArguments({"g", "--search"}).error, "option --search needs a word");
    EXPECT_EQ(parseArguments({"g", "--search="}).error, "option --search needs a word");
    EXPECT_EQ(parseArguments({"g", "--exact"}).error, "option --exact needs --search");
}

TEST(Options, ParsesExportAndSearch)
{
    const Options options = parseArguments({"--export", "--search", " Disk ", "--exact", "a.guide"});
    EXPECT_TRUE(options.error.empty());
    EXPECT_TRUE(options.exportText);
    EXPECT_TRUE(options.search);
    EXPECT_EQ(options.searchWord, " Disk ");
    EXPECT_TRUE(options.exact);
    EXPECT_EQ(parseArguments({"--search=-x", "a.guide"}).searchWord, "-x");
}

struct CommandResult {
    int status;
    std::string out;
    std::string errors;
};

CommandResult runWith(const Options& options)
{
    std::ostringstream out;
    std::ostringstream errors;
    const int status = runConverter(options, out, errors);
    return {status, out.str(), errors.str()};
}

TEST(Converter, ConvertsEveryGuideAndReportsEachOne)
{
    TemporaryFolder folder;
    const fs::path guide = folder.path() / "demo.guide";
    tessarine::testing::writeBytes(guide, "@database demo\n@node main \"Main\"\nHi\n@endnode\n@node two\n@endnode\n");
    Options options;
    options.outputDir = (folder.path() / "out").string();
    options.guides = {guide.string()};
    options.printWarnings = true;
    const CommandResult run = runWith(options);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, guide.string() + ": 2 pages, 0 warnings, first page: " + options.outputDir
                           + "/demo_HTML/0001.html\n");
    EXPECT_TRUE(fs::exists(folder.path() / "out" / "demo_HTML" / "0002.html"));
    EXPECT_TRUE(fs::exists(folder.path() / "out" / "demo_HTML" / "guide.css"));
}

TEST(Converter, GoesOnAfterAMissingOrRejectedGuideAndFailsAtTheEnd)
{
    TemporaryFolder folder;
    const fs::path good = folder.path() / "good.guide";
    const fs::path bad = folder.path() / "bad.guide";
    tessarine::testing::writeBytes(good, "@node main\n@endnode\n");
    tessarine::testing::writeBytes(bad, "plain text\n");
    Options options;
    options.outputDir = (folder.path() / "out").string();
    options.guides = {(folder.path() / "missing.guide").string(), bad.string(), good.string()};
    const CommandResult run = runWith(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("cannot read '" + (folder.path() / "missing.guide").string() + "'"), std::string::npos);
    EXPECT_NE(run.errors.find("Warning!: The file appear not to be an Amigaguide file!"), std::string::npos);
    EXPECT_NE(run.out.find("good.guide: 1 pages"), std::string::npos);
}

// Two guides in a temporary folder and the options to convert them into its "out" folder.
struct TwoGuides {
    TemporaryFolder folder;
    fs::path demo = folder.path() / "demo.guide";
    fs::path other = folder.path() / "other.guide";
    fs::path out = folder.path() / "out";
    Options options;

    TwoGuides()
    {
        tessarine::testing::writeBytes(demo, "@node main \"Main\"\nSay Hi there\nHi again\n@endnode\n");
        tessarine::testing::writeBytes(other, "@node main\nNo greeting\n@endnode\n");
        options.outputDir = out.string();
        options.guides = {demo.string()};
    }
};

TEST(Converter, ExportsEachGuideAfterConvertingIt)
{
    TwoGuides setup;
    setup.options.exportText = true;
    const CommandResult run = runWith(setup.options);
    EXPECT_EQ(run.status, 0) << run.errors;
    const fs::path exported = setup.out / "demo_HTML" / "demo.guide.txt";
    ASSERT_TRUE(fs::exists(exported));
    EXPECT_NE(run.out.find("\nexported: " + exported.string() + " (" + std::to_string(fs::file_size(exported)) + " bytes)\n"),
              std::string::npos)
        << run.out;
    const std::vector<std::string> lines = tessarine::testing::fileLines(exported);
    EXPECT_EQ(lines, (std::vector<std::string>{"Say Hi there", "Hi again", "", "",
                                               "% Exported with Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr "
                                               "2017) from: demo.guide %"}));
    EXPECT_TRUE(run.errors.empty()) << run.errors;
}

TEST(Converter, SearchWritesTheResultsPageWithItsStylesheetIntoTheOutputFolder)
{
    TwoGuides setup;
    setup.options.search = true;
    setup.options.searchWord = "  HI ";
    const CommandResult run = runWith(setup.options);
    EXPECT_EQ(run.status, 0) << run.errors;
    const fs::path page = setup.out / "Tessarine_search.html";
    EXPECT_NE(run.out.find("\nsearched: " + page.string() + " (2 hits)\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(setup.out / "guide.css"));
    const std::string bytes = tessarine::testing::readBytes(page);
    EXPECT_NE(bytes.find("<i>Searched for: 'hi' - 2 hits in "), std::string::npos);
    EXPECT_NE(bytes.find("<b><a href='" + (setup.out / "demo_HTML" / "0001.html").string()
                         + "?line=1&term=hi&exact=0'>main</a></b>"),
              std::string::npos);
}

TEST(Converter, SearchOfSeveralGuidesNamesEachPageAfterItsPageSetAndNoHitIsNoError)
{
    TwoGuides setup;
    setup.options.guides = {setup.demo.string(), setup.other.string()};
    setup.options.search = true;
    setup.options.searchWord = "Hi";
    setup.options.exact = true;
    const CommandResult run = runWith(setup.options);
    EXPECT_EQ(run.status, 0) << run.errors;
    // A whole word, also at the start of "Hi again"; "other" holds no "Hi" as a word of its own.
    EXPECT_NE(run.out.find("\nsearched: " + (setup.out / "demo_HTML_search.html").string() + " (2 hits)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nsearched: 0 hits, no page written\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.errors, "Info: No hits for the word:  Hi \n");
    EXPECT_FALSE(fs::exists(setup.out / "other_HTML_search.html"));
    EXPECT_FALSE(fs::exists(setup.out / "Tessarine_search.html"));
}

} // namespace
} // namespace tessarine::cli
