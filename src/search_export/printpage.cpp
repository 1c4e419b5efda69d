/*
 * Wraps the exported text in a small page that prints itself once loaded. The lines come from the
 * file ExportFilePath names, so the export has to be written before this page is built.
 */
#include "search_export/printpage.h"

#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/paths.h"
#include "search_export/textexport.h"
#include "state/programinfo.h"

#include <filesystem>

namespace tessarine::searchexport {

Text PrintPagePath(const convert::ProgramState& program, const convert::GuideState& guide)
{
    return convert::withTrailingSlash(program.WorkFolder) + guide.PageSetFolderName + u"/"
        + convert::ApplicationName + u"_print.html";
}

Text WritePrintPage(const convert::ProgramState& program, const convert::GuideState& guide,
                    convert::UserInterface& ui)
{
    const Text pagePath = PrintPagePath(program, guide);
    std::error_code error;
    // A failure is not thrown but left in error; a folder that could not be made shows as a failed
    // open below.
    std::filesystem::create_directories(convert::toPath(convert::folderPart(pagePath)), error);

    convert::LineWriter writer;
    if (writer.open(convert::toPath(pagePath))) {
        writer.writeLine(u"<html>");
        writer.writeLine(u"<head>");
        writer.writeLine(u"</head>");
        writer.writeLine(u"<body onload='javascript:window.print();'>");
        writer.writeLine(u"<pre>");
        convert::LineReader exported;
        if (exported.open(convert::toPath(ExportFilePath(program, guide)))) {
            std::string bytes;
            do {
                // The bytes go across undecoded, so the export's encoding is kept as it is.
                exported.readBytes(bytes);
                writer.writeBytesLine(bytes);
            } while (!exported.atEnd());
        }
        writer.writeLine(u"</pre>");
        writer.writeLine(u"</body>");
        writer.writeLine(u"</html>");
        // The path is returned only when close() reports success; a failed open or close ends in
        // the message and an empty text.
        if (writer.close())
            return pagePath;
    }
    ui.showMessage(u"Error!", u"The page to print could not be written:\n" + pagePath);
    return {};
}

} // namespace tessarine::searchexport
