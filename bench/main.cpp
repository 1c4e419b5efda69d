// Benchmark harness: generates guides of growing size, converts each with tessarine-convert in a
// child process, searches and exports the PageSet, and sets every figure against the plain-copy floor
// of the same work measured in the same run. See BENCHMARKS.md for the method and the figures.
#include "guidegenerator.h"
#include "measure.h"
#include "pagesetwork.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tessarine::bench;

namespace {

// Sizes on the command line and all MB figures in the tables use this binary megabyte, the same
// unit shapeForSize divides by.
constexpr double kMegabyte = 1024.0 * 1024.0;

// The defaults apply to each option that parseOptions does not meet; converter has no default here
// because it depends on argv[0].
struct Options {
    std::vector<double> sizes { 1, 10, 50 };
    int runs = 5;
    fs::path work = fs::temp_directory_path() / "tessarine-bench";
    fs::path converter;
    bool generateOnly = false;
    bool missingTargets = false;
};

// Splits at commas and accepts fractions, so "0.5,10" gives 0.5 and 10. An empty text gives an
// empty list, which parseOptions turns into a usage error.
std::vector<double> parseSizes(const std::string& text)
{
    std::vector<double> sizes;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        sizes.push_back(std::stod(item));
    return sizes;
}

const char* const kUsage
    = "usage: tessarine-bench [--sizes MB,MB,...] [--runs N] [--work DIR] [--converter PATH] "
      "[--generate-only] [--missing-targets]\n"
      "Generates guides of the given sizes (default 1,10,50) in DIR (default $TMPDIR/tessarine-bench),\n"
      "converts, searches and exports each N times (default 5) and prints the best and the median\n"
      "time of each next to its plain-copy floor. --generate-only writes the guides and stops.\n"
      "--missing-targets makes every link name a node the guide lacks, so each costs a warning.\n";

// An option that needs a value but stands last fails its hasValue test and falls through to the
// final else, so it is refused just like an unknown option.
bool parseOptions(int argc, char** argv, Options& options)
{
    // The default converter is looked for in the folder of the path this program was started by;
    // --converter replaces it in the loop below.
    options.converter = fs::absolute(argv[0]).parent_path() / "tessarine-convert";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        // The ++i consumes the value, so that the loop does not take it for an option of its own.
        if (argument == "--sizes" && hasValue)
            options.sizes = parseSizes(argv[++i]);
        else if (argument == "--runs" && hasValue)
            options.runs = std::max(1, std::stoi(argv[++i]));
        else if (argument == "--work" && hasValue)
            options.work = fs::absolute(argv[++i]);
        else if (argument == "--converter" && hasValue)
            options.converter = fs::absolute(argv[++i]);
        else if (argument == "--generate-only")
            options.generateOnly = true;
        else if (argument == "--missing-targets")
            options.missingTargets = true;
        else
            return false;
    }
    return !options.sizes.empty();
}

// The stream's default format drops trailing zeros, giving "1 MB" and "0.5 MB". main() formats the
// number in the guide's file name the same way.
std::string sizeLabel(double megabytes)
{
    std::ostringstream label;
    label << megabytes << " MB";
    return label.str();
}

std::uintmax_t totalBytes(const std::vector<FileSize>& files)
{
    std::uintmax_t total = 0;
    for (const FileSize& file : files)
        total += file.size;
    return total;
}

// Keeps names of four digits followed by ".html", such as 0001.html, and so leaves out the index
// page and the stylesheet. The child counts pages by the same test in isPageFileName, so the two
// must change together.
std::vector<FileSize> pageFiles(const std::vector<FileSize>& files)
{
    std::vector<FileSize> pages;
    for (const FileSize& file : files) {
        const std::string name = file.name.string();
        // The length of 9 and the suffix at offset 4 leave four characters in front; a first
        // non-digit at position 4 means that all four are digits.
        if (name.size() == 9 && name.compare(4, 5, ".html") == 0 && name.find_first_not_of("0123456789") == 4)
            pages.push_back(file);
    }
    return pages;
}

// One operation's figures for one guide.
struct Figures {
    Samples time;
    Samples cpu;
    Samples floor;
    // For the conversion this is the largest wait4 figure over the runs; for search and export it
    // is the peak the child reports about itself.
    long peakKilobytes = 0;
    double megabytes = 0; // what the throughput is counted in
    long long result = 0; // hits, bytes exported
};

// Throughput and ratio both come from the best times: 10 MB in 0.5 s over a floor of 0.1 s prints
// 20.0 MB/s and a ratio of 5.00. The field widths match the headings in printTables, where only
// the conversion table has the cpu column.
void printRow(const std::string& label, const Figures& figures, bool withCpu, const std::string& result)
{
    std::printf("%-8s %8.3f (%6.3f) %8.1f", label.c_str(), figures.time.best(), figures.time.median(),
                figures.megabytes / figures.time.best());
    if (withCpu)
        std::printf(" %7.3f", figures.cpu.best());
    std::printf(" %8.1f %8.3f %6.2f  %s\n", static_cast<double>(figures.peakKilobytes) / 1024.0,
                figures.floor.best(), figures.time.best() / figures.floor.best(), result.c_str());
}

// Runs the search or export child `runs` times over in one process and keeps its times.
bool timePageSetWork(const std::vector<std::string>& arguments, Figures& figures)
{
    // Done once, not before each run, because the runs follow one another inside a single child.
    settleDisk();
    const ChildRun child = runChild(arguments, true);
    if (child.status != 0)
        return false;
    std::istringstream lines(child.output);
    std::string key;
    // The child prints one "run <seconds> <result>" line for each run and a final "peak
    // <kilobytes>" line, as runPageSetWork formats them. The result is overwritten each time, so
    // the one from the last run stays.
    while (lines >> key) {
        if (key == "run") {
            double seconds = 0;
            lines >> seconds >> figures.result;
            figures.time.add(seconds);
        } else if (key == "peak") {
            lines >> figures.peakKilobytes;
        }
    }
    return true;
}

// Everything the tables show about one guide. The search is measured twice, for a word that occurs
// in the text and for one that does not.
struct GuideRow {
    std::string label;
    GuideCounts counts;
    std::uintmax_t pageSetBytes = 0;
    std::size_t pageSetFiles = 0;
    Figures conversion;
    Figures searchCommon;
    Figures searchMissing;
    Figures exportText;
};

// The steps build on each other: the last conversion leaves the PageSet that the floors, the
// searches and the export work on, and the export's floor needs the size the export reported. On a
// failed child it prints a message and returns false, leaving the row partly filled.
bool measureGuide(const Options& options, const fs::path& guide, GuideRow& row, const std::string& self)
{
    const fs::path output = options.work / "out";
    // The converter's output is expected in a folder named after the guide without its last
    // extension: bench0.5mb.guide leads to bench0.5mb_HTML.
    const fs::path pageSet = output / (guide.stem().string() + "_HTML");
    row.conversion.megabytes = static_cast<double>(row.counts.bytes) / kMegabyte;
    for (int run = 0; run < options.runs; ++run) {
        // Each run starts without earlier output, and the removal stays outside the timing.
        // Nothing is removed after the last run, since its pages are needed below.
        fs::remove_all(output);
        settleDisk();
        const ChildRun child = runChild(
            { options.converter.string(), "--output-dir", output.string(), guide.string() }, false);
        if (child.status != 0) {
            std::cerr << "tessarine-bench: converting " << guide << " failed\n";
            return false;
        }
        row.conversion.time.add(child.seconds);
        row.conversion.cpu.add(child.cpuSeconds);
        // Memory takes the worst run, while the times are later reduced to the best and the
        // median.
        row.conversion.peakKilobytes = std::max(row.conversion.peakKilobytes, child.peakKilobytes);
    }

    // The floor writes what the conversion left: its pages, the index page and the stylesheet.
    const std::vector<FileSize> files = filesOf(pageSet);
    row.pageSetBytes = totalBytes(files);
    row.pageSetFiles = files.size();
    const fs::path floorFolder = options.work / "floor";
    for (int run = 0; run < options.runs; ++run) {
        // copyFloor creates the folder within its timing, so the old one has to be gone before it
        // starts.
        fs::remove_all(floorFolder);
        settleDisk();
        row.conversion.floor.add(copyFloor(guide, files, floorFolder));
    }
    fs::remove_all(floorFolder);

    // Search and export read the node pages only.
    const std::vector<FileSize> pages = pageFiles(files);
    // Smaller than the PageSet size in the first table, which also counts the files that are not
    // node pages.
    const double pageMegabytes = static_cast<double>(totalBytes(pages)) / kMegabyte;
    const std::string runs = std::to_string(options.runs);
    const fs::path searchFolder = options.work / "search";
    // Takes the floor runs first and then one child that performs all the search runs. The
    // arguments after the flag are positional: kind, guide, PageSet folder, number of runs, word
    // and output folder, in the order runPageSetWork indexes them.
    const auto measureSearch = [&](const std::string& word, Figures& figures) {
        figures.megabytes = pageMegabytes;
        for (int run = 0; run < options.runs; ++run)
            figures.floor.add(readFloor(pageSet, pages));
        return timePageSetWork({ self, "--page-set-work", "search", guide.string(), pageSet.string(), runs,
                                 word, searchFolder.string() },
                               figures);
    };
    // The || stops at the first failure, so the second word is not tried when the first search
    // fails.
    if (!measureSearch("copper", row.searchCommon) || !measureSearch("zebra", row.searchMissing)) {
        std::cerr << "tessarine-bench: searching " << pageSet << " failed\n";
        return false;
    }
    fs::remove_all(searchFolder);

    row.exportText.megabytes = pageMegabytes;
    // The export form has four arguments after the flag, without the word and folder of the
    // search; runPageSetWork tells the two apart by kind and number.
    if (!timePageSetWork({ self, "--page-set-work", "export", guide.string(), pageSet.string(), runs },
                         row.exportText)) {
        std::cerr << "tessarine-bench: exporting " << pageSet << " failed\n";
        return false;
    }
    const fs::path floorFile = options.work / "floor.txt";
    // This floor runs after the export because row.exportText.result, the export's size in bytes,
    // sets how much it writes.
    for (int run = 0; run < options.runs; ++run) {
        settleDisk();
        row.exportText.floor.add(
            readWriteFloor(pageSet, pages, floorFile, static_cast<std::uintmax_t>(row.exportText.result)));
    }
    fs::remove(floorFile);
    return true;
}

// Each heading is a format of its own, so a change to a column width in printRow must be repeated
// in the three headings of the timing tables.
void printTables(const std::vector<GuideRow>& rows, int runs)
{
    std::printf("\nGuides and PageSets\n%-8s %9s %6s %6s %10s %8s %11s %6s\n", "guide", "bytes", "nodes",
                "links", "with line", "lines", "PageSet MB", "files");
    for (const GuideRow& row : rows)
        std::printf("%-8s %9llu %6d %6d %10d %8d %11.1f %6zu\n", row.label.c_str(),
                    static_cast<unsigned long long>(row.counts.bytes), row.counts.nodes, row.counts.links,
                    row.counts.linksWithLine, row.counts.lines,
                    static_cast<double>(row.pageSetBytes) / kMegabyte, row.pageSetFiles);

    std::printf("\nTimes are the best of %d runs, the median in brackets; MB/s and ratio use the best.\n",
                runs);
    std::printf("\nConversion: tessarine-convert in a child process, spawn to exit; MB/s of the guide;\n"
                "floor: read the guide, create the PageSet's files with their sizes\n");
    std::printf("%-8s %8s %8s %8s %7s %8s %8s %6s\n", "guide", "time s", "(median)", "MB/s", "cpu s",
                "peak MB", "floor s", "ratio");
    for (const GuideRow& row : rows)
        printRow(row.label, row.conversion, true, "");

    std::printf("\nSearch: Search() in a child process, results page included; MB/s of the pages read;\n"
                "floor: read every page\n");
    std::printf("%-8s %8s %8s %8s %8s %8s %6s  %s\n", "guide", "time s", "(median)", "MB/s", "peak MB",
                "floor s", "ratio", "word: hits");
    // Each guide takes two rows with the same label; the last column tells the words apart.
    for (const GuideRow& row : rows) {
        printRow(row.label, row.searchCommon, false, "copper: " + std::to_string(row.searchCommon.result));
        printRow(row.label, row.searchMissing, false, "zebra: " + std::to_string(row.searchMissing.result));
    }

    std::printf("\nExport: writeExportFile() in a child process; MB/s of the pages read;\n"
                "floor: read every page, write a file of the export's size\n");
    std::printf("%-8s %8s %8s %8s %8s %8s %6s  %s\n", "guide", "time s", "(median)", "MB/s", "peak MB",
                "floor s", "ratio", "bytes written");
    for (const GuideRow& row : rows)
        printRow(row.label, row.exportText, false, std::to_string(row.exportText.result));
}

} // namespace

// Plays two parts: the harness itself and, with --page-set-work, the child that does the searches
// or exports. The exit status is 2 for bad usage, 1 when a measurement fails and 0 otherwise.
int main(int argc, char** argv)
{
    // Tested before the options are parsed, as parseOptions does not know this flag. The child
    // gets just the arguments behind it.
    if (argc > 1 && std::string(argv[1]) == "--page-set-work")
        return runPageSetWork(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    // The guides are written straight into this folder, and opening a file for output does not
    // create missing folders.
    fs::create_directories(options.work);
    // The search and the export run in children of this same program.
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    std::printf("tessarine-bench: %ld processors, load average %s at the start; work folder %s\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), loadAverage().c_str(), options.work.c_str());
    std::vector<GuideRow> rows;
    for (const double megabytes : options.sizes) {
        // A fractional size works too: 0.5 becomes 524288 bytes and so 100 nodes.
        GuideShape shape = shapeForSize(static_cast<std::uint64_t>(megabytes * kMegabyte));
        shape.missingTargets = options.missingTargets;
        std::ostringstream name;
        // The suffix keeps the guides with missing targets apart from the ordinary ones of the
        // same size, so neither overwrites the other in the work folder.
        name << "bench" << megabytes << "mb" << (options.missingTargets ? "-missing" : "") << ".guide";
        const fs::path guide = options.work / name.str();
        GuideRow row;
        row.label = sizeLabel(megabytes);
        row.counts = writeGuide(guide.string(), shape);
        if (options.generateOnly) {
            std::printf("%s: %llu bytes, %d nodes, %d links\n", guide.c_str(),
                        static_cast<unsigned long long>(row.counts.bytes), row.counts.nodes,
                        row.counts.links);
            continue;
        }
        // Progress goes to stderr, so that stdout can be redirected to a file and hold the report
        // alone.
        std::fprintf(stderr, "measuring %s ...\n", guide.c_str());
        // A failure ends the program here, before any table is printed, so the rows of guides
        // already measured are not shown.
        if (!measureGuide(options, guide, row, self))
            return 1;
        rows.push_back(row);
    }
    if (options.generateOnly)
        return 0;
    // The converted pages go, but the generated guides stay in the work folder.
    fs::remove_all(options.work / "out");
    printTables(rows, options.runs);
    std::printf("\nload average %s at the end\n", loadAverage().c_str());
    return 0;
}
