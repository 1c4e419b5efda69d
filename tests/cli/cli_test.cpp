#include "cli/converter.h"
#include "cli/options.h"
#include "testsupport.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarine::cli {
namespace {

namespace fs = std::filesystem;
using tessarine::testing::TemporaryFolder;

TEST(Options, ParsesFlagsAndGuidesInOrder)
{
    const Options options
        = parseArguments({ "--warnings", "-o", "out", "a.guide", "--remove-bad-chars", "--", "-b.guide" });
    EXPECT_TRUE(options.error.empty());
    EXPECT_TRUE(options.printWarnings);
    EXPECT_TRUE(options.removeBadChars);
    EXPECT_EQ(options.outputDir, "out");
    EXPECT_EQ(options.guides, (std::vector<std::string> { "a.guide", "-b.guide" }));
}

TEST(Options, ReportsUnusableArguments)
{
    EXPECT_EQ(parseArguments({}).error, "no guide given");
    EXPECT_EQ(parseArguments({ "--bogus", "a" }).error, "unknown option --bogus");
    EXPECT_EQ(parseArguments({ "a", "--output-dir" }).error, "option --output-dir needs a folder");
    EXPECT_TRUE(parseArguments({ "--help" }).showHelp);
    EXPECT_EQ(parseArguments({ "--output-dir=x", "g" }).outputDir, "x");
    EXPECT_EQ(parseArguments({ "g", "--search" }).error, "option --search needs a word");
    EXPECT_EQ(parseArguments({ "g", "--search=" }).error, "option --search needs a word");
    EXPECT_EQ(parseArguments({ "g", "--exact" }).error, "option --exact needs --search");
}

TEST(Options, ParsesExportAndSearch)
{
    const Options options = parseArguments({ "--export", "--search", " Disk ", "--exact", "a.guide" });
    EXPECT_TRUE(options.error.empty());
    EXPECT_TRUE(options.exportText);
    EXPECT_TRUE(options.search);
    EXPECT_EQ(options.searchWord, " Disk ");
    EXPECT_TRUE(options.exact);
    EXPECT_EQ(parseArguments({ "--search=-x", "a.guide" }).searchWord, "-x");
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
    return { status, out.str(), errors.str() };
}

TEST(Converter, ConvertsEveryGuideAndReportsEachOne)
{
    TemporaryFolder folder;
    const fs::path guide = folder.path() / "demo.guide";
    tessarine::testing::writeBytes(
        guide, "@database demo\n@node main \"Main\"\nHi\n@endnode\n@node two\n@endnode\n");
    Options options;
    options.outputDir = (folder.path() / "out").string();
    options.guides = { guide.string() };
    options.printWarnings = true;
    const CommandResult run = runWith(options);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out,
              guide.string() + ": 2 pages, 0 warnings, first page: " + options.outputDir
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
    options.guides = { (folder.path() / "missing.guide").string(), bad.string(), good.string() };
    const CommandResult run = runWith(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Warning!: The file was not found:\n"
                              + (folder.path() / "missing.guide").string() + "\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("Warning!: The file appear not to be an Amigaguide file!"), std::string::npos);
    EXPECT_NE(run.out.find("good.guide: 1 pages"), std::string::npos);
}

// A folder the pages cannot be written to: the guide is not converted, the exit status says so and
// one line names the place and the reason.
struct UnwritableCase {
    const char* name;
    // Spoils the output folder (given) and returns it, or the folder to use instead; an empty path
    // skips the case.
    std::function<fs::path(const fs::path&)> spoil;
    // The line on stderr, with {out} standing for the output folder used.
    const char* message;
};

class UnwritableOutput : public ::testing::TestWithParam<UnwritableCase> { };

TEST_P(UnwritableOutput, FailsNamingThePathAndTheReason)
{
    TemporaryFolder folder;
    const fs::path guide = folder.path() / "t.guide";
    tessarine::testing::writeBytes(guide, "@database t\n@node main\nHi\n@endnode\n");
    const fs::path out = GetParam().spoil(folder.path() / "out");
    if (out.empty())
        GTEST_SKIP() << "permission bits do not stop this user";
    Options options;
    options.outputDir = out.string();
    options.guides = { guide.string() };

    const CommandResult run = runWith(options);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    std::string expected = GetParam().message;
    expected.replace(expected.find("{out}"), 5, out.string());
    EXPECT_NE(run.errors.find("tessarine-convert: " + expected + "\n"), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutput,
    ::testing::Values(UnwritableCase { "FileWhereThePageSetFolderGoes",
                                       [](const fs::path& out) {
                                           tessarine::testing::writeBytes(out / "t_HTML", "");
                                           return out;
                                       },
                                       "cannot write '{out}/t_HTML': a file of that name is in the way" },
                      UnwritableCase { "OutputFolderBelowARegularFile",
                                       [](const fs::path& out) {
                                           tessarine::testing::writeBytes(out, "");
                                           return out / "pages";
                                       },
                                       "cannot create the output folder '{out}': Not a directory" },
                      UnwritableCase { "ReadOnlyOutputFolder",
                                       [](const fs::path& out) {
                                           if (::geteuid() == 0)
                                               return fs::path();
                                           fs::create_directories(out);
                                           fs::permissions(out,
                                                           fs::perms::owner_read | fs::perms::owner_exec);
                                           return out;
                                       },
                                       "cannot write '{out}/t_HTML': Permission denied" }),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

// The program as a user runs it, with a limit on the size of every file it writes: past it each
// write fails (EFBIG) as on a full disk, since the signal the limit raises is ignored.
TEST(ConverterProgram, FailsWhenThePagesCannotBeWrittenWhole)
{
    TemporaryFolder folder;
    const fs::path guide = folder.path() / "big.guide";
    std::string text = "@database big\n@node main\n";
    for (int line = 0; line < 4000; ++line)
        text += "A body line long enough to fill a page past the limit quickly.\n";
    text += "@endnode\n";
    tessarine::testing::writeBytes(guide, text);
    const fs::path out = folder.path() / "out";
    const fs::path output = folder.path() / "output.txt";
    const std::string program = std::string(TESSARINE_BIN_DIR) + "/tessarine-convert";

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 64 * 1024, 64 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execl(program.c_str(), program.c_str(), "--output-dir", out.c_str(), guide.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const std::string printed = tessarine::testing::readBytes(output);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find("tessarine-convert: cannot write '" + (out / "big_HTML" / "0001.html").string()
                           + "': File too large\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("pages,"), std::string::npos) << printed;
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
        options.guides = { demo.string() };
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
    EXPECT_NE(run.out.find("\nexported: " + exported.string() + " (" + std::to_string(fs::file_size(exported))
                           + " bytes)\n"),
              std::string::npos)
        << run.out;
    const std::vector<std::string> lines = tessarine::testing::fileLines(exported);
    EXPECT_EQ(
        lines,
        (std::vector<std::string> { "Say Hi there", "Hi again", "", "",
                                    "% Exported with Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr "
                                    "2017) from: demo.guide %" }));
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
    setup.options.guides = { setup.demo.string(), setup.other.string() };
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
