#include "textexport.h"

#include "cp1252.h"
#include "linecleanup.h"
#include "linereader.h"
#include "linewriter.h"
#include "pageformat.h"
#include "paths.h"
#include "programinfo.h"

namespace tessarine::searchexport {

namespace {

using convert::Text;
using convert::TextView;
namespace page = convert::page;

// Copies the cleaned data lines of one page; `line` is a buffer kept for the whole export.
bool isAnchorLine(std::string_view line)
{
    constexpr std::string_view kOpen = "<a name=\"";
    constexpr std::string_view kClose = "\"></a>";
    if (line.size() <= kOpen.size() + kClose.size() || !line.starts_with(kOpen) || !line.ends_with(kClose))
        return false;
    const std::string_view number = line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

void exportPage(convert::LineReader& reader, const ExportLineCleaner& cleaner, convert::LineWriter& out,
                std::string& line)
{
    static const std::string startMarker = convert::encodeCp1252(page::StartDataMarker);
    static const std::string endMarker = convert::encodeCp1252(page::EndDataMarker);
    // After an end marker the rest of the page is still read: a further start marker opens another
    // stretch of data.
    bool inData = false;
    do {
        reader.readBytes(line);
        if (!inData) {
            inData = line == startMarker;
            continue;
        }
        if (line == endMarker) {
            inData = false;
            continue;
        }
        // Anchor lines are not guide text: the resolution pass put them before the lines that links
        // name, and cleaned they would read «<a name="12».
        if (isAnchorLine(line))
            continue;
        cleaner.clean(line);
        // The "@title" script of a page survives the cleaning; it is no text of the guide.
        if (line.find("<script language=") == std::string::npos)
            out.writeBytesLine(line);
    } while (!reader.atEnd());
}

} // namespace

Text ExportFilePath(const convert::ProgramState& program, const convert::GuideState& guide)
{
    return guide.pageSetFolder + u'/' + Text(convert::filePart(program.GuidePath)) + u".txt";
}

ExportFileResult writeExportFile(const convert::ProgramState& program, const convert::GuideState& guide)
{
    ExportFileResult result;
    result.ExportFile = ExportFilePath(program, guide);
    convert::LineWriter out;
    if (!out.open(convert::toPath(result.ExportFile))) {
        result.sizeInBytes = convert::fileSize(result.ExportFile);
        return result;
    }

    const ExportLineCleaner cleaner(program.tagTable, guide.PageCount);
    convert::LineReader reader;
    std::string line;
    for (std::int32_t number = 1; number <= guide.PageCount; ++number) {
        if (!reader.open(convert::toPath(guide.pageSetFolder + u'/' + page::pageFileName(number)))) {
            ++result.unreadablePages;
            continue;
        }
        exportPage(reader, cleaner, out, line);
        reader.close();
    }

    out.writeLine(u"");
    out.writeLine(u"");
    out.writeLine(u"% Exported with " + convert::TitlePrefix + convert::VersionText + u" from: "
                  + Text(convert::filePart(program.GuidePath)) + u" %");
    result.written = out.close();
    result.sizeInBytes = convert::fileSize(result.ExportFile);
    return result;
}

ExportOutcome ExportGuide(const convert::ProgramState& program, const convert::GuideState& guide,
                          ExportMode mode, convert::UserInterface& ui)
{
    ExportOutcome outcome;
    if (guide.PageCount == 0) {
        ui.showMessage(u"Error!",
                       u"Is this how you normally behave?\nOr did you leave your brain at home?\n\n"
                       u"...meaning: No .guide loaded!");
        return outcome;
    }
    if (mode == ExportMode::ExportOnly) {
        if (!ui.askYesNo(u"Question", u"Do you want to export to text?"))
            return outcome;
    } else if (!ui.askYesNo(u"Question", u"Do you want to export to text and print?")) {
        ui.showMessage(u"Information",
                       u"Good! Remember to save the environment and keep the rain forest alive :-)");
        return outcome;
    }
    if (program.GuidePath.empty())
        return outcome;

    outcome.file = writeExportFile(program, guide);
    if (!outcome.file.written) {
        // Reporting the size of whatever file is there as a successful export would hide the failure.
        ui.showMessage(u"Error!", u"The text file could not be written:\n" + outcome.file.ExportFile);
        return outcome;
    }
    if (mode == ExportMode::ExportOnly) {
        ui.showMessage(u"File exported!", Text(convert::filePart(program.GuidePath)) + u".txt was created: "
                                              + convert::decimal(outcome.file.sizeInBytes)
                                              + u" bytes\n\nSaved in: " + guide.pageSetFolder + u"/");
        outcome.openExportFile = true;
    } else {
        outcome.continueWithPrint = true;
    }
    return outcome;
}

} // namespace tessarine::searchexport
