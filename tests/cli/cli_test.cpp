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

} // namespace
} // namespace tessarine::cli
