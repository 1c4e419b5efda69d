#include "conversionrun.h"

#include "guidewide.h"
#include "indexpage.h"
#include "intake.h"
#include "linekinds.h"
#include "linefinisher.h"
#include "linereader.h"
#include "macros.h"
#include "pageformat.h"
#include "pagewriter.h"
#include "paths.h"
#include "prescan.h"
#include "resolution.h"

#include <filesystem>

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

void preparePageSetFolder(RunContext& run)
{
    GuideState& guide = run.guide;
    guide.pageSetFolder = pageSetFolderFor(run.program, guide.PageSetFolderName);
    std::error_code error;
    fs::create_directory(toPath(guide.pageSetFolder), error);
    copyFileReplacing(run.program.DataFolder + page::StylesheetName,
                      guide.pageSetFolder + u'/' + page::StylesheetName);
}

// Pages are finished and written on a thread of their own while the guide is converted; the pass
// ends once every page is complete, since the passes after it read them.
void runMainPass(RunContext& run)
{
    LineFinisher pages;
    LineReader guide(toPath(run.program.GuidePath));
    Text line;
    do {
        guide.readLine(line);
        if (isMacroLine(line))
            readMacroLine(run, line);
        // A node whose end line is missing ends where the next node starts.
        while (isNodeLine(line) && writeNodePage(run, guide, pages, line) == NodePageEnd::NextNode) { }
        examineGuideLine(run, line);
    } while (!guide.atEnd());
    pages.wait();
    run.guide.pagesWritten = pages.takeWrittenPages();
}

bool chooseFile(RunContext& run)
{
    ProgramState& program = run.program;
    if (!program.pathFromCommandLine && !program.pathFromDrop && !program.UnpackedGuideReady) {
        const auto chosen = run.ui.chooseGuideFile(u"Load Amiga .guide file (including PowerPacker and XPK)",
                                                   program.LastGuideFolder, u"AmigaGuide File",
                                                   u"*.guide;*.pp;*.xpk");
        program.GuidePath = chosen.value_or(Text());
    }
    return !program.GuidePath.empty();
}

} // namespace

RunOutcome ConvertGuide(RunContext& run)
{
    ProgramState& program = run.program;
    GuideState& guide = run.guide;

    if (!chooseFile(run))
        return RunOutcome::NoFileChosen;
    if (!runIntake(run))
        return RunOutcome::Rejected;

    ResetGuideTables(guide);
    program.LastGuideFolder = Text(folderPart(program.GuidePath));
    run.ui.conversionAccepted();
    if (!program.PowerPackedSource && !program.XpkSource)
        program.SourceLabel = u"AmigaGuide File";
    run.ui.progressOpen();
    guide.FirstPageName.clear();

    runPrescan(run);
    run.ui.progressStart(u"Loading " + program.SourceLabel, guide.NodeCount());

    guide.PageSetFolderName = pageSetFolderNameFor(program.GuidePath);
    clearOldPages(program, guide.PageSetFolderName);
    preparePageSetFolder(run);

    runMainPass(run);
    finishFirstPass(run);

    IndexPageBuilder index(run);
    runResolutionPass(run, [&](Text line) { index.addLine(std::move(line)); });
    index.finish();

    run.ui.conversionFinished();
    return RunOutcome::Converted;
}

} // namespace tessarine::convert
