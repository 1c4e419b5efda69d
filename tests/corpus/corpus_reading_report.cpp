// corpus_reading_report: converts guides of the corpus (or any guide) with the real converter and
// prints, per guide, what a reader misses on the pages: the count of each kind of fault next to what
// the exceptions list allows, and the first faulty page lines next to the guide lines they came
// from. Run without guides it goes through the whole corpus.
#include "corpusreading.h"

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tessarine::reading;

constexpr std::string_view kUsage = R"(Usage: corpus_reading_report [options] [GUIDE...]

GUIDE is a file, or a part of the path of corpus guides ("Macros", "docs/"); without GUIDE every
guide of the corpus is read.

  --lines N            faulty lines to show per guide (default 10; 0 shows counts only)
  --kind KIND          show only faults of this kind: words, raw, links, nodes
  --corpus DIR         the corpus folder (default: the shared corpus next to the repository)
  --exceptions FILE    the exceptions list (default: tests/corpus/reading-exceptions.txt)
  --update-exceptions  print the exceptions list as it would be with the counts measured now,
                       keeping the reasons written for each guide and kind, instead of the report
)";

// The defaults describe a report over the whole corpus. `kind` has a meaning only while `hasKind`
// is true, since Words is a real kind and cannot stand for "no filter".
struct Options {
    int lines = 10;
    bool hasKind = false;
    FaultKind kind = FaultKind::Words;
    fs::path corpus = TESSARINE_CORPUS_DIR;
    fs::path exceptions = TESSARINE_READING_EXCEPTIONS;
    bool updateExceptions = false;
    std::vector<std::string> guides;
};

// Returns false when the usage text is due. An option that needs a value but comes last fails its
// own test, falls through to the "--" branch and is refused. A single dash is not special, so "-x"
// is taken as a guide.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (argument == "--lines" && hasValue) {
            // atoi gives 0 for text that is no number, which then shows counts only. ++index steps
            // over the value so that it is not read as a guide.
            options.lines = std::atoi(argv[++index]);
        } else if (argument == "--kind" && hasValue) {
            if (!faultKindFromName(argv[++index], options.kind))
                return false;
            options.hasKind = true;
        } else if (argument == "--corpus" && hasValue) {
            options.corpus = argv[++index];
        } else if (argument == "--exceptions" && hasValue) {
            options.exceptions = argv[++index];
        } else if (argument == "--update-exceptions") {
            options.updateExceptions = true;
        } else if (argument.starts_with("--")) {
            return false;
        } else {
            options.guides.push_back(argument);
        }
    }
    return true;
}

// Guide names as the exceptions list uses them, with the file to read for each.
std::vector<std::pair<std::string, fs::path>> chosenGuides(const Options& options)
{
    const std::vector<std::string> corpus = corpusGuides(options.corpus);
    std::vector<std::pair<std::string, fs::path>> chosen;
    if (options.guides.empty()) {
        for (const std::string& guide : corpus)
            chosen.emplace_back(guide, options.corpus / guide);
        return chosen;
    }
    // Several arguments can lead to the same guide name; names are kept here so that a repeated
    // one is converted and counted once.
    std::set<std::string> seen;
    for (const std::string& wanted : options.guides) {
        std::error_code error;
        const fs::path asFile(wanted);
        // Both paths are made canonical first, so a relative or linked path to a corpus file still
        // yields its corpus name. With the corpus at /c, /c/docs/a gives "docs/a" and /x/a gives
        // "../x/a".
        const std::string inCorpus = fs::weakly_canonical(asFile, error)
                                         .lexically_relative(fs::weakly_canonical(options.corpus, error))
                                         .generic_string();
        if (fs::is_regular_file(asFile, error)) {
            // A file inside the corpus takes the name under which the exceptions list can know it;
            // a file elsewhere keeps the text as typed.
            const std::string name = !inCorpus.empty() && !inCorpus.starts_with("..") ? inCorpus : wanted;
            if (seen.insert(name).second)
                chosen.emplace_back(name, asFile);
            continue;
        }
        bool found = false;
        // Not a file, so the argument is a case-sensitive part of corpus paths and may select
        // several guides.
        for (const std::string& guide : corpus) {
            if (guide.find(wanted) == std::string::npos)
                continue;
            found = true;
            if (seen.insert(guide).second)
                chosen.emplace_back(guide, options.corpus / guide);
        }
        if (!found)
            std::cerr << "corpus_reading_report: no guide matches \"" << wanted << "\"\n";
    }
    return chosen;
}

std::string shown(const std::vector<std::string>& lines, int line)
{
    constexpr std::size_t kLongest = 400;
    if (line < 1 || static_cast<std::size_t>(line) > lines.size())
        return "(none)";
    std::string text = lines[static_cast<std::size_t>(line - 1)];
    // Cut while the text still has one byte per character; after the conversion a cut could split
    // a UTF-8 sequence.
    if (text.size() > kLongest)
        text = text.substr(0, kLongest) + " [...]";
    return utf8FromWindows1252(text);
}

// The limit counts printed findings, not those skipped by --kind, so ten faults of the wanted kind
// can appear however many others come first.
void printFindings(const CorpusReading& result, const Options& options)
{
    int printed = 0;
    for (const Finding& finding : result.reading.findings) {
        if (printed >= options.lines)
            break;
        if (options.hasKind && finding.kind != options.kind)
            continue;
        ++printed;
        // The page stays null when the finding names no page or one that was not read; its line
        // then prints as "(none)".
        const PageFile* page = nullptr;
        for (const PageFile& candidate : result.pages) {
            if (candidate.name == finding.page)
                page = &candidate;
        }
        std::cout << "  " << faultKindName(finding.kind) << "\n";
        std::cout << "    guide " << finding.guideLine << ": " << shown(result.guide.lines, finding.guideLine)
                  << "\n";
        std::cout << "    " << (finding.page.empty() ? std::string("no page") : finding.page) << ":"
                  << finding.pageLine << ": "
                  << (page != nullptr ? shown(page->text.lines, finding.pageLine) : std::string("(none)"))
                  << "\n";
        std::cout << "    " << utf8FromWindows1252(finding.what) << "\n";
    }
}

} // namespace

// Exit status: 2 for arguments that cannot be used, 1 when there is no guide to read, 0 otherwise,
// even when counts differ from the list.
int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<std::string> errors;
    // Errors in the list do not stop the run; they go to stderr, apart from the report or the new
    // list on stdout.
    const ReadingExceptions exceptions = readReadingExceptions(options.exceptions, errors);
    for (const std::string& error : errors)
        std::cerr << options.exceptions.string() << ": " << error << "\n";

    const auto guides = chosenGuides(options);
    if (guides.empty())
        return 1;
    // Indexed by the kind's numeric value, so those values must run from 0 to the size of
    // kFaultKinds minus one.
    std::array<long, kFaultKinds.size()> totals {};
    int whole = 0;
    int guidesWithNodes = 0;
    int differing = 0;
    for (const auto& [name, file] : guides) {
        const CorpusReading result = readCorpusGuide(file);
        bool isWhole = true;
        std::string counts;
        for (const FaultKind kind : kFaultKinds) {
            const int measured = result.reading.count(kind);
            const auto exception = exceptions.find({ name, kind });
            const int allowed = exception == exceptions.end() ? 0 : exception->second.count;
            totals[static_cast<std::size_t>(kind)] += measured;
            // Whole means no faults at all: a guide whose faults are all allowed by the list does
            // not count as whole.
            isWhole = isWhole && measured == 0;
            if (measured != allowed)
                ++differing;
            // Kinds measured at 0 get no row, because a missing entry already means 0 and the list
            // reader refuses that count.
            if (options.updateExceptions && measured > 0)
                std::cout << name << " | " << faultKindName(kind) << " | " << measured << " | "
                          << (exception == exceptions.end() ? std::string("(reason to be written)")
                                                            : exception->second.reason)
                          << "\n";
            counts += "  " + std::string(faultKindName(kind)) + " " + std::to_string(measured);
            // With 3 measured and 5 allowed the text reads "words 3 (list allows 5)"; too few is
            // as much a difference as too many.
            if (measured != allowed)
                counts += " (list allows " + std::to_string(allowed) + ")";
        }
        // Files without nodes (the packed samples) have nothing to read.
        if (!result.guide.nodes.empty()) {
            ++guidesWithNodes;
            whole += isWhole ? 1 : 0;
        }
        if (options.updateExceptions)
            continue;
        std::cout << "== " << name << " (" << result.guide.nodes.size() << " nodes, " << result.pages.size()
                  << " pages" << (result.isConverted ? "" : ", not converted") << ")\n";
        std::cout << " " << counts << "\n";
        printFindings(result, options);
    }
    if (options.updateExceptions)
        return 0;
    std::cout << "\n" << whole << " of " << guidesWithNodes << " guides read whole;";
    for (const FaultKind kind : kFaultKinds)
        std::cout << " " << faultKindName(kind) << " " << totals[static_cast<std::size_t>(kind)];
    std::cout << "; " << differing << " counts differ from the exceptions list\n";
    return 0;
}
