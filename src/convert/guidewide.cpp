/*
 * Handles what belongs to the guide as a whole, not to one page. During the main pass
 * examineGuideLine collects command lines into GuideInfoList; after that pass finishFirstPass
 * settles the warnings and the first page and reports them to the user interface.
 */
#include "convert/guidewide.h"

#include "base/paths.h"
#include "convert/prescan.h"
#include "convert/runcontext.h"
#include "convert/warnings.h"

namespace tessarine::convert {

namespace {

// Expects lower case. The first list matches only the bare command, so @wordwrap is dropped but
// @wordwrap 1 is kept; the prefixes match whatever follows, so @node main is dropped too.
bool isDroppedCommand(TextView lower)
{
    static constexpr TextView kDroppedWhole[] = { u"@endnode", u"@(c)", u"@wordwrap", u"@smartwrap" };
    static constexpr TextView kDroppedPrefixes[]
        = { u"@node", u"@index", u"@font", u"@next", u"@prev", u"@main" };
    for (const TextView whole : kDroppedWhole) {
        if (lower == whole)
            return true;
    }
    for (const TextView prefix : kDroppedPrefixes) {
        if (startsWith(lower, prefix))
            return true;
    }
    return false;
}

} // namespace

void examineGuideLine(RunContext& run, TextView line)
{
    if (trimBlanks(line) == u"@endnode")
        return;
    const TextView trimmed = trimBlanks(line);
    if (trimmed.empty() || !contains(trimmed, u'@'))
        return;
    // Quotes are removed first, so @database "Aminet" is also recognised below; the second trim
    // takes off blanks the quotes had enclosed. The entry keeps its case, and only the copy used
    // for comparing is lowered.
    const Text entry(trimBlanks(removeAll(trimmed, u"\"")));
    const Text lower = toLower(entry);
    if (isDroppedCommand(lower))
        return;

    GuideState& guide = run.guide;
    if (guide.GuideInfoList.size() <= static_cast<std::size_t>(capacity::GuideInfoList))
        guide.GuideInfoList.push_back(entry);
    else
        noteLimitReached(guide, LimitKind::GuideInfoList);

    if (lower == u"@database aminet")
        run.ui.showMessage(u"Information",
                           u"Specific Aminet Guide detected.\nIt wont work too good, maybe even crash");
}

void finishFirstPass(RunContext& run)
{
    GuideState& guide = run.guide;
    run.ui.progressClose();
    guide.warningList.sortWarnings();
    // Fixed here: a warning added by a later pass does not change the reported figure.
    guide.sortedWarningCount = guide.warningList.count();
    guide.FirstPageName = firstPageName(guide);

    FirstPassReport report;
    report.guideFileName = Text(filePart(run.program.GuidePath));
    report.pageSetFolder = guide.pageSetFolder;
    report.FirstPageName = guide.FirstPageName;
    report.PageCount = guide.PageCount;
    report.warningCount = guide.sortedWarningCount;
    if (!run.program.GuidePath.empty())
        run.ui.firstPassFinished(report);
}

} // namespace tessarine::convert
