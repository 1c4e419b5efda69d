#include "search_export/textexport.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/orderedwork.h"
#include "base/paths.h"
#include "convert/pageformat.h"
#include "search_export/readertext.h"
#include "state/programinfo.h"

#include <algorithm>

namespace tessarine::searchexport {

namespace {

using convert::Text;
using convert::TextView;
namespace page = convert::page;

bool isAnchorLine(std::string_view line)
{
    constexpr std::string_view kOpen = "<a name=\"";
    constexpr std::string_view kClose = "\"></a>";
    if (line.size() <= kOpen.size() + kClose.size() || !line.starts_with(kOpen) || !line.ends_with(kClose))
        return false;
    const std::string_view number = line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

// The export's text of one page, lines ended by CR LF.
struct PageText {
    bool unreadable = false;
    // Set for a page too large to hold its text: it is exported where the pages are written.
    bool deferred = false;
    std::string bytes;
};

// Pages larger than this are exported straight into the file, in their turn, so memory stays bounded
// whatever a page's size.
constexpr std::int64_t kLargestPageReadAhead = std::int64_t { 1 } << 20;

// What reads the pages on each thread of the export, its buffers kept from page to page.
struct PageReader {
    convert::LineReader reader;
    std::string line;
    std::string text;
};

// Emits the text a reader sees of each data line of one page: button labels without their scripts,
// web links once, "a &lt; b" as "a < b". Removing only the markup the conversion adds would leave
// whatever markup it does not know (a button that a guide's command alert became, a coloured span)
// standing in the text, and would drop every "<" and ">" the guide wrote.
template <typename Emit> void exportPage(PageReader& pages, Emit emit)
{
    convert::LineReader& reader = pages.reader;
    std::string& line = pages.line;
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
        // The script that sets a page's title is no text of the guide, and no blank line either.
        if (line.find("<script language=") == std::string::npos)
            emit(readerText(line, pages.text));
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
        result.failure = out.failure();
        result.sizeInBytes = convert::fileSize(result.ExportFile);
        return result;
    }

    // Pages are read and cleaned on two threads and written here in page order.
    const auto pathOf = [&](std::size_t i) {
        return guide.pageSetFolder + u'/' + page::pageFileName(static_cast<std::int32_t>(i) + 1);
    };
    const auto readPage = [&](std::size_t i, PageReader& pages, PageText& text) {
        text.unreadable = false;
        text.deferred = false;
        text.bytes.clear();
        const Text path = pathOf(i);
        if (convert::fileSize(path) > kLargestPageReadAhead) {
            text.deferred = true;
            return;
        }
        if (!pages.reader.open(convert::toPath(path))) {
            text.unreadable = true;
            return;
        }
        exportPage(pages, [&](std::string_view line) {
            text.bytes += line;
            text.bytes += "\r\n";
        });
        pages.reader.close();
    };
    PageReader largePages;
    const auto writePage = [&](std::size_t i, const PageText& text) {
        if (text.deferred) {
            if (!largePages.reader.open(convert::toPath(pathOf(i)))) {
                ++result.unreadablePages;
                return;
            }
            exportPage(largePages, [&](std::string_view line) { out.writeBytesLine(line); });
            largePages.reader.close();
        } else if (text.unreadable) {
            ++result.unreadablePages;
        } else {
            out.writeBytes(text.bytes);
        }
    };
    convert::forEachInOrderOnTwoThreads<PageText>(
        static_cast<std::size_t>(std::max(guide.PageCount, 0)), [] { return PageReader(); }, readPage,
        writePage);

    out.writeLine(u"");
    out.writeLine(u"");
    out.writeLine(u"% Exported with " + convert::TitlePrefix + convert::VersionText + u" from: "
                  + Text(convert::filePart(program.GuidePath)) + u" %");
    result.written = out.close();
    result.failure = out.failure();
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
        Text text = u"The text file could not be written:\n" + outcome.file.ExportFile;
        if (outcome.file.failure)
            text += u"\n(" + convert::fromUtf8(outcome.file.failure->message) + u")";
        ui.showMessage(u"Error!", text);
        return outcome;
    }
    if (mode == ExportMode::ExportOnly) {
        ui.showMessage(u"File exported!",
                       Text(convert::filePart(program.GuidePath)) + u".txt was created: "
                           + convert::decimal(outcome.file.sizeInBytes) + u" bytes\n\nSaved in: "
                           + guide.pageSetFolder + u"/");
        outcome.openExportFile = true;
    } else {
        outcome.continueWithPrint = true;
    }
    return outcome;
}

} // namespace tessarine::searchexport
