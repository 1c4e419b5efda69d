// Converts every file of the shared corpus of real guides (written by other people; never copied
// into the repository) and checks that each run ends with well-formed pages. Skipped when the corpus
// is not present next to the repository.
#include "testsupport.h"
#ifdef TESSARINE_HAVE_UNPACK
#include "unpack/packedguideunpacker.h"
#include "unpack/unpacklog.h"
#endif

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    const fs::path root(TESSARINE_CORPUS_DIR);
    std::error_code error;
    if (!fs::is_directory(root, error))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "MANIFEST.tsv" && name != "README.md")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Corpus, EveryGuideConvertsToWellFormedPages)
{
    const auto files = corpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << TESSARINE_CORPUS_DIR;

    testing::ConversionFixture fixture;
#ifdef TESSARINE_HAVE_UNPACK
    // Packed samples are unpacked; those whose content is no guide, or that are encrypted, must be
    // refused cleanly.
    unpack::StreamUnpackLog unpackLog(std::cerr);
    unpack::PackedGuideUnpacker unpacker(unpackLog);
    fixture.unpacker = &unpacker;
#endif
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const fs::path copy = fixture.root.path() / "guides" / file.filename();
        fs::create_directories(copy.parent_path());
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        fixture.ui.messages.clear();
        const RunOutcome outcome = fixture.convert(fromPath(copy));
        ASSERT_NE(outcome, RunOutcome::WriteFailed)
            << fixture.lastRun.failure->path << ": " << fixture.lastRun.failure->message;
        if (outcome != RunOutcome::Converted)
            continue;

        const fs::path folder = fixture.pageSetFolder();
        for (std::int32_t page = 1; page <= fixture.guide.PageCount; ++page) {
            const auto lines = testing::fileLines(folder / toUtf8(fourDigits(page) + u".html"));
            const auto count
                = [&](const char* marker) { return std::count(lines.begin(), lines.end(), marker); };
            EXPECT_EQ(count("<!-- Start actual data -->"), 1) << "page " << page;
            EXPECT_EQ(count("<!-- End actual data -->"), 1) << "page " << page;
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "</html>") << "page " << page;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".htmltemp") || name == "guide_index.temp") << name << " left behind";
        }
    }
}

} // namespace
} // namespace tessarine::convert
