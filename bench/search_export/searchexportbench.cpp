// Times the search and the text export over a generated PageSet of up to 9999 pages, written in the
// page writer's format with buttons, alerts, formatting tags and prose. Each figure is the best of
// several runs with the pages in the page cache, which is how the viewer meets them right after a
// conversion.
#include "base/linewriter.h"
#include "base/paths.h"
#include "convert/guidestate.h"
#include "convert/userinterface.h"
#include "search_export/search.h"
#include "search_export/textexport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tessarine;
using convert::Text;
using Clock = std::chrono::steady_clock;

namespace {

// "gadget" must stay in this list and "zebra" out of it: main searches for both, one as a word the
// prose is drawn from, the other as one that no generated page contains.
const char* const kWords[]
    = { "the",    "window", "opens",  "a",       "disk",   "with",   "menu",  "of",
        "screen", "and",    "select", "gadget",  "to",     "files",  "in",    "drawer",
        "Amiga",  "press",  "button", "program", "memory", "system", "fonts", "print" };
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Picks each word with a linear congruential step whose unsigned overflow wraps as intended. The
// index comes from the upper half of the seed because the low bits of such a generator repeat
// after short periods. Seed 1 becomes 1103527590, shifted 16838, modulo 24 gives 14, so the first
// word is "in". The caller's seed moves on, so successive lines differ.
Text proseLine(std::uint32_t& seed, std::size_t words)
{
    Text line;
    for (std::size_t i = 0; i < words; ++i) {
        seed = seed * 1103515245U + 12345U;
        if (i > 0)
            line += u' ';
        line += convert::fromAscii(kWords[(seed >> 16) % kWordCount]);
    }
    return line;
}

void writePageSet(const Text& folder, std::int32_t pages, std::int32_t bodyLines)
{
    fs::create_directories(convert::toPath(folder));
    // A fixed start makes the same page and line counts yield the same text, so figures of
    // separate runs can be compared.
    std::uint32_t seed = 1;
    for (std::int32_t page = 1; page <= pages; ++page) {
        convert::LineWriter out(convert::toPath(folder + u'/' + convert::fourDigits(page) + u".html"));
        for (const char16_t* line : { u"<html>", u"<head>", u"", u"<!-- Converted with bench -->", u"" })
            out.writeLine(line);
        out.writeLine(u"<title>bench.guide - Node " + convert::decimal(page) + u"</title>");
        for (const char16_t* line :
             { u"<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>",
               u"<link href=\"guide.css\" rel=\"stylesheet\" type=\"text/css\">", u"</head>", u"<body>",
               u"<form>", u"<pre>", u"<!-- Start actual data -->" })
            out.writeLine(line);
        out.writeLine(u"<script language=\"javascript\">document.title = \"bench.guide - Node\";</script>");
        for (std::int32_t i = 0; i < bodyLines; ++i) {
            // Six to twelve words. The line is drawn even where the alert branch below leaves it
            // out, so the seed advances on every body line.
            const Text prose = proseLine(seed, 6 + static_cast<std::size_t>(i % 7));
            if (i % 6 == 0) {
                const std::int32_t target = 1 + (page * 7 + i) % pages;
                out.writeLine(u"  " + prose
                              + u" <!-- \u00A4b\u00A4 --><input class=\"button2\" type=\"button\" "
                                u"onclick=\"window.location.href='"
                              + convert::fourDigits(target) + u".html'\" value=\"Next&nbsp;page\"> more");
            } else if (i % 11 == 0) {
                out.writeLine(u"<b>" + prose + u"</b> &lt;see&gt; <span style=\"color:#ffffff;\">x</span>");
            } else if (i % 17 == 0) {
                // The doubled backslash puts a literal \n into the script, so the alert stays on
                // one line of the page.
                out.writeLine(u"<!-- \u00A4b\u00A4 --><input class=\"button2\" type=\"button\" "
                              u"onclick=\"javascript:alert('The node [gone]- is not supported\\nSeems to be "
                              u"external file linking.');\" value=\"Gone\">");
            } else {
                out.writeLine(prose);
            }
        }
        for (const char16_t* line :
             { u"<!-- End actual data -->", u"</pre>", u"</form>", u"</body>", u"</html>" })
            out.writeLine(line);
    }
}

// Counts the processor time of all threads of the process, so only the difference between two
// readings means anything.
double processMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Best wall time and best CPU time of several runs; on a busy machine the CPU time is the steadier.
struct Timing {
    // Larger than any real run, so the first measurement replaces it.
    double wall = 1e30;
    double cpu = 1e30;
};

// The two minima are kept separately and may stem from different runs. Whatever work stores
// through its captures is left from the last run.
Timing bestOf(int runs, const std::function<void()>& work)
{
    Timing best;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const double cpuStart = processMilliseconds();
        work();
        best.cpu = std::min(best.cpu, processMilliseconds() - cpuStart);
        best.wall
            = std::min(best.wall, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// Adds up file sizes without opening the pages; only .html files directly in the folder count.
std::uintmax_t pageBytes(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".html")
            total += entry.file_size();
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    const std::int32_t pages = argc > 1 ? std::atoi(argv[1]) : 9999;
    const std::int32_t bodyLines = argc > 2 ? std::atoi(argv[2]) : 40;
    // atoi turns text that is no number into 0, which is refused as a page count but accepted as a
    // body line count. The lower bound also protects the modulo in writePageSet from zero.
    if (pages < 1 || pages > 9999 || bodyLines < 0) {
        std::fprintf(stderr,
                     "usage: tessarine-search-export-bench [PAGES (1-9999)] [BODY_LINES] [FOLDER]\n"
                     "FOLDER keeps the generated pages for the next run (and for a profiler).\n");
        return 2;
    }
    const bool keep = argc > 3;
    // The process id keeps benches running at the same time out of each other's temporary folder.
    const fs::path root = keep
        ? fs::path(argv[3])
        : fs::temp_directory_path() / ("tessarine-search-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "work");

    // Filled in by hand in place of a conversion. The folder fields end in a slash because names
    // are appended to them directly, whereas pageSetFolder has none and its users add it.
    convert::ProgramState program;
    program.ProgramFolder = convert::fromPath(root) + u"/";
    program.WorkFolder = convert::fromPath(root / "work") + u"/";
    program.DataFolder = program.ProgramFolder;
    program.GuidePath = program.ProgramFolder + u"bench.guide";
    convert::GuideState guide;
    guide.PageCount = pages;
    guide.PageSetFolderName = u"bench_HTML";
    guide.pageSetFolder = program.ProgramFolder + guide.PageSetFolderName;
    // Pages are written in ascending order, so the last one being there is taken as the sign that
    // a kept folder already holds the set.
    if (!keep
        || !fs::exists(convert::toPath(guide.pageSetFolder + u"/" + convert::fourDigits(pages) + u".html")))
        writePageSet(guide.pageSetFolder, pages, bodyLines);
    const auto pageSetBytes = pageBytes(convert::toPath(guide.pageSetFolder));

    std::printf("%d pages, %d body lines each, %.1f MB\n", pages, bodyLines,
                static_cast<double>(pageSetBytes) / (1024.0 * 1024.0));
    convert::SilentUserInterface ui;
    searchexport::SearchHitList hits;
    struct Case {
        const char16_t* typed;
        bool exact;
    };
    for (const Case& searchCase : { Case { u"zebra", false }, Case { u"gadget", false },
                                    Case { u"Window", true }, Case { u"e", false } }) {
        // Built outside the timed lambda, so preparing the term is not part of the figure.
        const searchexport::SearchRequest request {
            searchexport::prepareSearchTerm(searchCase.typed, searchCase.exact), searchCase.exact, {}, {}
        };
        searchexport::SearchOutcome outcome;
        const Timing timing
            = bestOf(5, [&] { outcome = searchexport::Search(program, guide, request, hits, ui); });
        std::printf("search %-8s exact %-3s %8lld hits %9.1f ms wall %9.1f ms cpu\n",
                    convert::toUtf8(searchCase.typed).c_str(), searchCase.exact ? "on" : "off",
                    static_cast<long long>(outcome.hitCount), timing.wall, timing.cpu);
    }
    searchexport::ExportFileResult exported;
    const Timing timing = bestOf(5, [&] { exported = searchexport::writeExportFile(program, guide); });
    std::printf("export to %5.1f MB %30.1f ms wall %9.1f ms cpu\n",
                static_cast<double>(exported.sizeInBytes) / (1024.0 * 1024.0), timing.wall, timing.cpu);
    // Deletes the whole temporary root with its work folder; a folder named on the command line is
    // left in place.
    if (!keep)
        fs::remove_all(root);
    return 0;
}
