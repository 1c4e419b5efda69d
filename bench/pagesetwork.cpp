/*
 * Runs the search or the export repeatedly inside a child of the harness and reports each run's
 * time on stdout. It first rebuilds the program and guide state that a conversion would have left,
 * from the guide and the finished PageSet, so that no conversion has to run in this process. That
 * preparation lies outside the timed calls, though the memory it takes counts towards the reported
 * peak. The harness parses the printed lines, so their format is shared with timePageSetWork.
 */
#include "pagesetwork.h"

#include "base/linereader.h"
#include "base/paths.h"
#include "convert/conversionrun.h"
#include "convert/linekinds.h"
#include "convert/macros.h"
#include "search_export/search.h"
#include "search_export/textexport.h"
#include "state/platformfolders.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace tessarine::bench {

namespace fs = std::filesystem;
using namespace tessarine::convert;
using Clock = std::chrono::steady_clock;

namespace {

// The same test as in pageFiles of the harness, which picks the pages for the floors.
bool isPageFileName(const std::string& name)
{
    return name.size() == 9 && name.compare(4, 5, ".html") == 0 && name.find_first_not_of("0123456789") == 4;
}

// What the viewer holds after converting the guide into the PageSet.
void restoreConversionState(RunContext& run, const fs::path& guidePath, const fs::path& pageSet)
{
    run.program.GuidePath = fromPath(fs::absolute(guidePath));
    run.program.DataFolder = findDataFolder(executableFolder());
    LineReader reader(guidePath);
    Text line;
    // Reads the guide from start to end just for its macro definitions. The loop tests for the end
    // after reading, so it reads at least one line.
    do {
        reader.readLine(line);
        if (isMacroLine(line))
            readMacroLine(run.program.tagTable, run.guide, line);
    } while (!reader.atEnd());

    run.guide.pageSetFolder = fromPath(fs::absolute(pageSet));
    run.guide.PageSetFolderName = fromPath(pageSet.filename());
    // The page count is taken from the files in the folder, as no conversion in this process has
    // counted them.
    std::int32_t pages = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(pageSet))
        pages += isPageFileName(entry.path().filename().string()) ? 1 : 0;
    run.guide.PageCount = pages;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peak resident size of this process since its start, in kilobytes. Unlike the figure wait4
// gives the parent, it does not include the parent's size at the spawn.
long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        // VmHWM is the high-water mark of resident memory, given in kB. For other keys, the rest
        // of the line is skipped so that the next word read is a key again; without the entry the
        // result is 0.
        if (key == "VmHWM:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

} // namespace

// Expects "search", guide, PageSet folder, runs, word and output folder, or "export" with just the
// first three of those values. Returns 2 for any other form and 1 when an export was not written;
// the harness treats each nonzero status as a failure.
int runPageSetWork(const std::vector<std::string>& arguments)
{
    const bool search = arguments.size() == 6 && arguments[0] == "search";
    const bool exportText = arguments.size() == 4 && arguments[0] == "export";
    if (!search && !exportText)
        return 2;
    const int runs = std::stoi(arguments[3]);

    ProgramState program;
    GuideState guide;
    SilentUserInterface ui;
    RunContext run { program, guide, ui, nullptr };
    // Done once, ahead of the loops, so the runs share one state and none of them is charged for
    // setting it up.
    restoreConversionState(run, arguments[1], arguments[2]);

    if (search) {
        const fs::path output = arguments[5];
        fs::create_directories(output);
        program.WorkFolder = withTrailingSlash(fromPath(fs::absolute(output)));
        searchexport::SearchRequest request;
        request.SearchTerm = searchexport::prepareSearchTerm(fromUtf8(arguments[4]), false);
        searchexport::SearchHitList hits;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            const searchexport::SearchOutcome outcome
                = searchexport::Search(program, guide, request, hits, ui);
            // Six decimals keep microseconds for short runs. The harness reads the fields by
            // position: key, seconds, result.
            std::printf("run %.6f %lld\n", secondsSince(start), static_cast<long long>(outcome.hitCount));
        }
        std::printf("peak %ld\n", peakKilobytes());
        return 0;
    }
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const searchexport::ExportFileResult result = searchexport::writeExportFile(program, guide);
        std::printf("run %.6f %lld\n", secondsSince(start), static_cast<long long>(result.sizeInBytes));
        // The line for this run is already printed, but the harness drops the output of a child
        // that returns a nonzero status.
        if (!result.written)
            return 1;
    }
    // Printed after the last run, so the figure covers them all.
    std::printf("peak %ld\n", peakKilobytes());
    return 0;
}

} // namespace tessarine::bench
