/*
 * Walks one node's body line by line until the node or the guide ends. A line that needs no
 * conversion goes to the page as raw bytes; any other is decoded and converted, and its outcome
 * decides whether it is written, dropped or ends the loop. The page style and the notes live
 * across lines, and the notes are emptied into the guide's state after each converted line.
 */
#include "convert/bodyloop.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/paths.h"
#include "convert/bodyline.h"
#include "convert/linefinisher.h"
#include "convert/runcontext.h"
#include "convert/warnings.h"

#include <string>
#include <string_view>

namespace tessarine::convert {

namespace {

void takeNotes(GuideState& guide, BodyLineNotes& notes)
{
    for (Text& warning : notes.warnings)
        guide.warningList.add(std::move(warning));
    for (Text& reference : notes.lineReferences) {
        // Set before the size test, so the flag is true even when the reference no longer fits.
        guide.LineRefsPresent = true;
        if (guide.ButtonRefList.size() <= static_cast<std::size_t>(capacity::ButtonRefList))
            guide.ButtonRefList.push_back(std::move(reference));
        else
            noteLimitReached(guide, LimitKind::ButtonRefList);
    }
    // The moved-from elements are still in the lists, and the caller reuses the same notes for the
    // next line.
    notes.warnings.clear();
    notes.lineReferences.clear();
}

} // namespace

BodyLoopEnd runBodyLoop(RunContext& run, LineReader& guide, LineFinisher& page, Text& workingLine)
{
    const Text guideFileName(filePart(run.program.GuidePath));
    const Text pageFileName = currentPageFileName(run.guide);
    const BodyLineContext context {
        run.guide.nodeTable, run.program.tagTable, run.guide.macros,
        guideFileName,       pageFileName,         run.program.RemoveBadChars == 1
    };
    PageStyle style;
    BodyLineNotes notes;
    std::string spill;
    for (;;) {
        // Used up before the reader is asked anything again.
        const std::string_view bytes = guide.readBytesView(spill);
        // Spans to reopen change even a plain line, so both tests must pass before the bytes may
        // skip conversion.
        if (!style.hasSpansToReopen() && !bytesNeedConversion(bytes, context.removeBadCharacters)) {
            page.writeBytesLine(bytes);
            workingLine.clear();
            if (guide.atEnd())
                return BodyLoopEnd::EndOfGuide;
            continue;
        }
        // One byte becomes one unit, so the decoder needs exactly this length in place beforehand.
        workingLine.resize(bytes.size());
        scan::decodeBytes(bytes.data(), bytes.size(), workingLine.data(), cp1252::kDecode.data());
        const BodyLineOutcome outcome = convertBodyLine(context, style, workingLine, notes);
        // Taken before the outcome is looked at, so notes of a dropped or node-ending line are
        // kept as well.
        takeNotes(run.guide, notes);
        switch (outcome) {
        case BodyLineOutcome::Drop:
            // At the end of the guide the next read gives an empty line, which ends the page.
            continue;
        case BodyLineOutcome::EndOfNode:
            return BodyLoopEnd::EndOfNode;
        case BodyLineOutcome::NextNode:
            return BodyLoopEnd::NextNode;
        case BodyLineOutcome::Write:
            break;
        }
        page.finishLine(workingLine);
        workingLine.clear();
        if (guide.atEnd())
            return BodyLoopEnd::EndOfGuide;
    }
}

} // namespace tessarine::convert
