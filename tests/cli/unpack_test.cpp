// tessarine-convert unpacks packed guides on its own; the emulator's messages and log go to stderr.
#include "cli/converter.h"
#include "cli/options.h"
#include "testpacker.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessarine::cli {
namespace {

namespace fs = std::filesystem;

// The run of 40 equal signs gives a packer something to shorten, and the same bytes are the
// yardstick for the unpacked file.
const std::string Guide
    = "@database packed\n@node main \"Main\"\n" + std::string(40, '=') + "\nHi\n@endnode\n";

struct CommandResult {
    int status;
    std::string out;
    std::string errors;
};

// Names are relative to the folder, and pages go to "out" below it. Options that are not set here
// keep their defaults, so the tests run without emulator settings. Output and errors are caught in
// separate streams, which lets a test prove that one of them stayed empty.
CommandResult convertAll(const fs::path& folder, const std::vector<std::string>& names)
{
    Options options;
    options.outputDir = (folder / "out").string();
    for (const std::string& name : names)
        options.guides.push_back((folder / name).string());
    std::ostringstream out;
    std::ostringstream errors;
    const int status = runConverter(options, out, errors);
    return { status, out.str(), errors.str() };
}

TEST(ConverterUnpacking, ConvertsPowerPackerAndXpkGuides)
{
    testing::TemporaryFolder folder;
    testing::writeBytes(folder.path() / "tool.guide.pp", testing::packPowerPacker(Guide));
    testing::writeBytes(folder.path() / "Other.guide.xpk", testing::packXpk(Guide, testing::XpkMethod::Rlen));

    const CommandResult run = convertAll(folder.path(), { "tool.guide.pp", "Other.guide.xpk" });

    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.out.find("/out/tool_unpacked_HTML/0001.html"), std::string::npos) << run.out;
    // The folder name is in lower case and has lost both suffixes: "Other.guide.xpk" gives
    // "other_unpacked_HTML".
    EXPECT_NE(run.out.find("/out/other_unpacked_HTML/0001.html"), std::string::npos) << run.out;
    // The unpacked guide lies beside the packed one, not in "out", and must match byte for byte.
    EXPECT_EQ(testing::readBytes(folder.path() / "tool_unpacked.guide"), Guide);
}

TEST(ConverterUnpacking, ReportsWhatItCannotUnpackOnStderr)
{
    testing::TemporaryFolder folder;
    // Twelve bytes keep the identifier at the front, so the file is still recognised as PP20, but
    // the packed data is cut short.
    testing::writeBytes(folder.path() / "damaged.guide.pp", testing::packPowerPacker(Guide).substr(0, 12));
    testing::writeBytes(folder.path() / "odd.guide.xpk",
                        testing::xpkContainerWithUnknownPacker("ABCD", Guide));

    const CommandResult run = convertAll(folder.path(), { "damaged.guide.pp", "odd.guide.xpk" });

    // Both files are expected in the errors below, so the first failure must not end the run.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.errors.find(
                  "Compressed file detected: ID [PP20] The packed data is damaged and cannot be unpacked:\n"
                  + (folder.path() / "damaged.guide.pp").string() + "\n(PowerPacker: "),
              std::string::npos)
        << run.errors;
    // No emulator is configured: the first missing setting is named, then the file is reported.
    EXPECT_NE(run.errors.find("Info: You did not specifiy a WinUAE .rom Kickstart file!"), std::string::npos);
    EXPECT_NE(run.errors.find("Compressed file detected: ID [XPK]"), std::string::npos);
    EXPECT_NE(run.errors.find("'" + (folder.path() / "odd.guide.xpk").string() + "' was not converted"),
              std::string::npos);
}

} // namespace
} // namespace tessarine::cli
