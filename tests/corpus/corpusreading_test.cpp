// Reads every guide of the shared corpus (real guides by other people; never copied into the
// repository) as its reader would, converts it with the real converter and holds the pages against
// that reading: words lost, markup shown raw, links to the guide's own nodes that miss their page,
// nodes without a page of their own. What the pages still get wrong is listed, per guide and kind,
// in reading-exceptions.txt; a guide must match its entry exactly, so the list shrinks as faults are
// mended and always says how each guide reads. corpus_reading_report shows the faulty lines.
// Skipped when the corpus is not present next to the repository.
#include "corpusreading.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessarine::reading {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = TESSARINE_CORPUS_DIR;
const fs::path kExceptionsFile = TESSARINE_READING_EXCEPTIONS;

const ReadingExceptions& exceptionsList()
{
    static const ReadingExceptions exceptions = [] {
        std::vector<std::string> errors;
        return readReadingExceptions(kExceptionsFile, errors);
    }();
    return exceptions;
}

class CorpusReadingTest : public ::testing::TestWithParam<std::string> { };

TEST_P(CorpusReadingTest, PagesShowWhatTheGuideSays)
{
    const std::string& name = GetParam();
    const CorpusReading result = readCorpusGuide(kCorpus / name);
    for (const FaultKind kind : kFaultKinds) {
        const int measured = result.reading.count(kind);
        const auto exception = exceptionsList().find({ name, kind });
        const int allowed = exception == exceptionsList().end() ? 0 : exception->second.count;
        if (measured == allowed)
            continue;
        std::ostringstream message;
        message << name << ", " << faultKindName(kind) << ": " << measured
                << " measured, the exceptions list allows " << allowed << ".\n";
        if (measured < allowed) {
            message << "The pages read better now: set the entry to " << measured
                    << (measured == 0 ? " by removing it" : "") << ".";
        } else {
            message << "The pages read worse. First findings (corpus_reading_report \"" << name
                    << "\" shows more):";
            int shown = 0;
            for (const Finding& finding : result.reading.findings) {
                if (finding.kind != kind || shown++ == 5)
                    continue;
                message << "\n  guide line " << finding.guideLine << ", " << finding.page << ":"
                        << finding.pageLine << ": " << utf8FromWindows1252(finding.what);
            }
        }
        ADD_FAILURE() << message.str();
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param) {
        const bool isAlphanumeric
            = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += isAlphanumeric ? c : 'X';
    }
    return name + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusReadingTest, ::testing::ValuesIn(corpusGuides(kCorpus)), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusReadingTest);

TEST(CorpusReadingExceptions, ListIsWellFormedAndNamesCorpusGuides)
{
    const std::vector<std::string> guides = corpusGuides(kCorpus);
    if (guides.empty())
        GTEST_SKIP() << "no corpus at " << kCorpus;
    std::vector<std::string> errors;
    const ReadingExceptions exceptions = readReadingExceptions(kExceptionsFile, errors);
    for (const std::string& error : errors)
        ADD_FAILURE() << kExceptionsFile.string() << ": " << error;
    for (const auto& [key, exception] : exceptions) {
        EXPECT_TRUE(std::find(guides.begin(), guides.end(), key.first) != guides.end())
            << kExceptionsFile.string() << " line " << exception.line
            << " names no corpus guide: " << key.first;
    }
}

} // namespace
} // namespace tessarine::reading
