#include "convert/conversionrun.h"

#include "base/linereader.h"
#include "base/paths.h"
#include "convert/guidewide.h"
#include "convert/indexpage.h"
#include "convert/intake.h"
#include "convert/linefinisher.h"
#include "convert/linekinds.h"
#include "convert/macros.h"
#include "convert/pageformat.h"
#include "convert/pagesetstaging.h"
#include "convert/pagesetstamp.h"
#include "convert/pagestore.h"
#include "convert/pagewriter.h"
#include "convert/prescan.h"
#include "convert/resolution.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace tessarine::convert {

namespace fs = std::filesystem;

namespace {

bool endsWithHtmlIgnoringCase(const std::string& name)
{
    constexpr std::string_view kSuffix = ".html";
    if (name.size() < kSuffix.size())
        return false;
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        const char c = name[name.size() - kSuffix.size() + i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        if (lower != kSuffix[i])
            return false;
    }
    return true;
}

// Old pages are cleared from the folder next to the program whatever StoreHtmlInTemp says, so a
// guide that became shorter leaves no stale pages there.
void clearOldPages(const ProgramState& program, TextView pageSetFolderName)
{
    const fs::path folder = toPath(withTrailingSlash(program.ProgramFolder) + Text(pageSetFolderName));
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code entryError;
        if (entry.is_directory(entryError))
            continue;
        if (endsWithHtmlIgnoringCase(entry.path().filename().string()))
            fs::remove(entry.path(), entryError);
    }
}

bool haveSameBytes(const fs::path& a, const fs::path& b)
{
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second)
        return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// A stylesheet that is missing from the data folder is left out without a word (the pages then show
// unstyled); one that is there but cannot be copied is a failure to write. A copy that is there
// already with the same bytes, but cannot be replaced (it was copied read-only), is no failure.
std::optional<Error> copyStylesheet(const Text& from, const Text& to)
{
    std::error_code error;
    const fs::path source = toPath(from);
    const fs::path target = toPath(to);
    if (!fs::is_regular_file(source, error))
        return std::nullopt;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (!error || haveSameBytes(source, target))
        return std::nullopt;
    return Error { ErrorCode::CannotWrite, error.message(), target };
}

std::optional<Error> preparePageSetFolder(RunContext& run, const PageSetStaging& staging)
{
    GuideState& guide = run.guide;
    guide.pageSetFolder = staging.folder().empty() ? pageSetFolderFor(run.program, guide.PageSetFolderName)
                                                   : staging.folder();
    const fs::path folder = toPath(guide.pageSetFolder);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return Error { ErrorCode::CannotWrite, systemErrorText(errno), folder };
    struct stat status { };
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Error { ErrorCode::CannotWrite, "a file of that name is in the way", folder };
    // The folder is claimed before the first page is written; the note says "not complete" until the
    // run has ended, so a run that stops half-way leaves pages nobody reuses.
    writePageSetStamp(guide.pageSetFolder, stampOfRun(run.program, guide, false));
    return copyStylesheet(run.program.DataFolder + page::StylesheetName,
                          guide.pageSetFolder + u'/' + page::StylesheetName);
}

// Pages are finished and written on a thread of their own while the guide is converted; the pass
// ends once every page is complete, since the passes after it read them. What the passes after it
// need of the pages goes into `store`. Returns the first page that could not be written.
std::optional<Error> runMainPass(RunContext& run, PageStore& store)
{
    LineFinisher pages(store);
    LineReader guide(toPath(run.program.GuidePath));
    Text line;
    do {
        guide.readLine(line);
        if (isMacroLine(line))
            readMacroLine(run.program.tagTable, run.guide, line);
        // A node whose end line is missing ends where the next node starts.
        if (isNodeLine(line)) {
            while (isNodeLine(line) && writeNodePage(run, guide, pages, line) == NodePageEnd::NextNode) { }
            if (run.ui.stopRequested())
                break;
        }
        examineGuideLine(run, line);
    } while (!guide.atEnd());
    pages.wait();
    return pages.firstFailure();
}

bool chooseFile(RunContext& run)
{
    ProgramState& program = run.program;
    if (!program.pathFromCommandLine && !program.pathFromDrop) {
        const auto chosen
            = run.ui.chooseGuideFile(u"Load Amiga .guide file (including PowerPacker and XPK)",
                                     program.LastGuideFolder, u"AmigaGuide File", u"*.guide;*.pp;*.xpk");
        program.GuidePath = chosen.value_or(Text());
    }
    return !program.GuidePath.empty();
}

} // namespace

RunResult ConvertGuide(RunContext& run)
{
    ProgramState& program = run.program;
    GuideState& guide = run.guide;

    if (!chooseFile(run))
        return { RunOutcome::NoFileChosen, std::nullopt };
    if (!runIntake(run))
        return { RunOutcome::Rejected, std::nullopt };

    ResetGuideTables(guide);
    program.LastGuideFolder = Text(folderPart(program.GuidePath));
    run.ui.conversionAccepted();
    if (!program.PowerPackedSource && !program.XpkSource)
        program.SourceLabel = u"AmigaGuide File";
    run.ui.progressOpen();
    guide.FirstPageName.clear();

    runPrescan(run.program.GuidePath, run.guide);
    run.ui.progressStart(u"Loading " + program.SourceLabel, guide.NodeCount());

    guide.PageSetFolderName = choosePageSetFolderName(program, program.GuidePath);
    const Text pageSetFolder = pageSetFolderFor(program, guide.PageSetFolderName);
    PageSetStaging staging;
    const bool staged = run.stagePageSet && staging.begin(pageSetFolder);
    if (!staged)
        clearOldPages(program, guide.PageSetFolderName);
    std::optional<Error> failure = preparePageSetFolder(run, staging);
    // What the main pass keeps of its pages for the pass after it, open files included: it lives as
    // long as this run.
    PageStore pages(guide.pageSetFolder);
    if (!failure)
        failure = runMainPass(run, pages);
    if (failure) {
        // Pages cut short or missing are not shown as a converted guide.
        run.ui.progressClose();
        return { RunOutcome::WriteFailed, std::move(failure) };
    }
    if (run.ui.stopRequested())
        return { RunOutcome::Stopped, std::nullopt };
    finishFirstPass(run);
    if (run.ui.stopRequested())
        return { RunOutcome::Stopped, std::nullopt };

    IndexPageBuilder index(run.program.GuidePath, run.guide);
    failure = runResolutionPass(run, pages, [&](Text line) { index.addLine(std::move(line)); });
    std::optional<Error> indexFailure = index.finish();
    if (!failure)
        failure = std::move(indexFailure);
    if (run.ui.stopRequested())
        return { RunOutcome::Stopped, std::nullopt };
    if (!failure)
        writePageSetStamp(guide.pageSetFolder, stampOfRun(program, guide, true));

    // Staged pages are put in place even when a later pass could not write everything, as pages
    // written in place would be: the failure is reported either way.
    if (staged) {
        if (!staging.commit())
            return { RunOutcome::WriteFailed,
                     Error { ErrorCode::CannotWrite, "the converted pages could not be put in its place",
                             toPath(pageSetFolder) } };
        guide.pageSetFolder = pageSetFolder;
        // The folder beside the program is cleared even when the pages went to the work folder.
        if (withTrailingSlash(pageSetFolder)
            != withTrailingSlash(program.ProgramFolder) + guide.PageSetFolderName + u'/')
            clearOldPages(program, guide.PageSetFolderName);
    }

    run.ui.conversionFinished();
    if (failure)
        return { RunOutcome::WriteFailed, std::move(failure) };
    return { RunOutcome::Converted, std::nullopt };
}

} // namespace tessarine::convert
