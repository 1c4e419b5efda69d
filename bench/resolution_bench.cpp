// Times the link resolution pass on a large PageSet against the plain cost of reading and writing
// the pages it rewrites. Usage: resolution_bench [pages] [lineReferences] [bodyLines]
// (defaults 9999, 50000, 60). Pages and index go to a temporary folder that is removed afterwards.
#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/paths.h"
#include "convert/conversionrun.h"
#include "convert/indexpage.h"
#include "convert/pageformat.h"
#include "convert/pagestore.h"
#include "convert/resolution.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessarine::convert;
namespace fs = std::filesystem;

namespace {

Text buttonTo(int page, TextView label)
{
    return Text(page::ButtonMarker)
        + u"<input class=\"button2\" type=\"button\" onclick=\"window.location.href='"
        + page::pageFileName(page) + u"'\" value=\"" + Text(label) + u"\">";
}

// Ends with sync(), so the writeback of these pages does not fall into the next measurement.
void writePages(const Text& folder, int pages, int bodyLines)
{
    for (int p = 1; p <= pages; ++p) {
        LineWriter page(toPath(folder + u'/' + page::pageFileName(p)));
        for (const char16_t* line : { u"<html>", u"<head>", u"", u"<title>bench</title>", u"</head>",
                                      u"<body>", u"<form>", u"<pre>" })
            page.writeLine(line);
        page.writeLine(page::StartDataMarker);
        for (int n = 1; n <= bodyLines; ++n) {
            if (n % 20 == 0)
                page.writeLine(u"See " + buttonTo(p % pages + 1, u"Next&nbsp;page") + u" or "
                               + buttonTo(1, u"Main"));
            else
                page.writeLine(u"Body text of line " + decimal(n)
                               + u", long enough to look like a guide's prose.");
        }
        for (const TextView line :
             { page::EndDataMarker, u"</pre>"sv, u"</form>"sv, u"</body>"sv, u"</html>"sv })
            page.writeLine(line);
    }
    ::sync();
}

// What the pass cannot avoid: reading each rewritten page and writing it once more.
void copyPages(const Text& folder, const std::set<int>& pages)
{
    Text line;
    for (const int p : pages) {
        const Text path = folder + u'/' + page::pageFileName(p);
        const Text temp = folder + u'/' + fourDigits(p) + u".htmltemp";
        LineReader reader(toPath(path));
        LineWriter writer(toPath(temp));
        while (!reader.atEnd()) {
            reader.readLine(line);
            writer.writeLine(line);
        }
        writer.close();
        fs::rename(toPath(temp), toPath(path));
    }
}

// Wall-clock and processor seconds (user + system) of one measured stretch. The processor time
// shows the work of the process apart from waits for the disk, which dominate the wall clock.
struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
};

double processorSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Stopwatch {
public:
    Stopwatch()
        : m_wall(std::chrono::steady_clock::now())
        , m_cpu(processorSeconds())
    {
    }
    // Keeps the better of the earlier best and this stretch.
    void stopInto(Timing& best) const
    {
        best.wall = std::min(
            best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count());
        best.cpu = std::min(best.cpu, processorSeconds() - m_cpu);
    }

private:
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 9999;
    const int references = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int bodyLines = argc > 3 ? std::atoi(argv[3]) : 60;

    std::string pattern = (fs::temp_directory_path() / "tessarine-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path root(pattern);
    const Text folder = fromPath(root / "bench_HTML");
    fs::create_directory(toPath(folder));

    std::mt19937 random(7);
    std::vector<Text> rows;
    std::set<int> namedPages;
    for (int i = 0; i < references; ++i) {
        const int page = static_cast<int>(random() % static_cast<unsigned>(pages)) + 1;
        const int line = static_cast<int>(random() % static_cast<unsigned>(bodyLines)) + 1;
        rows.push_back(page::pageFileName(page) + u'|' + decimal(line));
        namedPages.insert(page);
    }

    // Runs the pass and the index page, keeping the best times of each.
    const auto resolve = [&](bool withReferences, Timing& passTime, Timing& indexTime) {
        ProgramState program;
        program.GuidePath = fromPath(root / "bench.guide");
        GuideState guide;
        guide.pageSetFolder = folder;
        guide.PageCount = pages;
        if (withReferences)
            guide.ButtonRefList = rows;
        guide.LineRefsPresent = withReferences;
        SilentUserInterface ui;
        RunContext run { program, guide, ui, nullptr };
        IndexPageBuilder indexPage(run.program.GuidePath, run.guide);
        PageStore store(folder);
        const Stopwatch pass;
        static_cast<void>(
            runResolutionPass(run, store, [&](Text line) { indexPage.addLine(std::move(line)); }));
        pass.stopInto(passTime);
        const Stopwatch index;
        static_cast<void>(indexPage.finish());
        index.stopInto(indexTime);
    };

    Timing copy;
    Timing scan;
    Timing pass;
    Timing index;
    Timing unused;
    for (int round = 0; round < 3; ++round) {
        writePages(folder, pages, bodyLines);
        const Stopwatch copying;
        copyPages(folder, namedPages);
        copying.stopInto(copy);

        writePages(folder, pages, bodyLines);
        resolve(false, scan, unused);
        ::sync();
        resolve(true, pass, index);
    }

    std::printf("%d pages of %d body lines, %d line references naming %zu pages\n", pages, bodyLines,
                references, namedPages.size());
    // For comparison: only the row selection of a pass that walks the whole list for every page.
    Timing walk;
    {
        const Stopwatch walking;
        std::size_t matches = 0;
        for (int p = 1; p <= pages; ++p) {
            const Text name = page::pageFileName(p);
            for (const Text& row : rows)
                matches += fieldAt(row, u'|', 0) == name ? 1 : 0;
        }
        walking.stopInto(walk);
        std::printf("(%zu rows matched)\n", matches);
    }

    std::printf("best of 3, wall-clock / processor seconds\n");
    const auto report = [](const char* what, const Timing& timing) {
        std::printf("%-70s %7.3f / %7.3f\n", what, timing.wall, timing.cpu);
    };
    report("read and write the named pages", copy);
    report("resolution pass without line references (read and scan every page)", scan);
    report("resolution pass (anchors, button scan, index lines)", pass);
    report("index page (collect, sort, write)", index);
    report("row selection alone when every page walks the whole list (once)", walk);

    std::error_code error;
    fs::remove_all(root, error);
    return 0;
}
