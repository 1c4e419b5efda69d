#pragma once

#include "base/result.h"
#include "base/text.h"
#include "convert/guidestate.h"
#include "convert/userinterface.h"

#include <cstdint>
#include <optional>

// Export of the whole guide as one plain-text file, and the page that prints it. The export reads
// the converted node pages, not the guide: it takes the lines between each page's data markers and
// strips the HTML the conversion added.
namespace tessarine::searchexport {

using convert::Text;
using convert::TextView;

enum class ExportMode {
    ExportOnly = 0, // "Save as single textfile..."
    ExportAndPrint = 1, // "Print...": export, then the print page
};

// PageSet folder + "/" + the guide's file name + ".txt", e.g. Manual_HTML/Manual.guide.txt.
Text ExportFilePath(const convert::ProgramState& program, const convert::GuideState& guide);

struct ExportFileResult {
    Text ExportFile;
    bool written = false; // created and written to the end
    std::optional<convert::Error> failure; // why it was not, when it was not
    std::int64_t sizeInBytes = 0; // of the file as it is on disk afterwards (0 when there is none)
    std::int32_t unreadablePages = 0;
};

// Writes ExportFile without asking anything: for each page 1 to PageCount the cleaned lines between
// its data markers (a page that cannot be opened contributes nothing; lines that still hold a
// "<script language=" after cleaning are left out), then two empty lines and the footer line naming
// the program and the guide. Needs a converted guide (PageCount > 0) and GuidePath.
ExportFileResult writeExportFile(const convert::ProgramState& program, const convert::GuideState& guide);

struct ExportOutcome {
    ExportFileResult file;
    // ExportOnly, after a successful export: the viewer opens ExportFile with the desktop's default
    // handler for text files.
    bool openExportFile = false;
    // ExportAndPrint, after a successful export: the viewer disables Browse < and >, shows
    // "Page: 1/1", lets one event pass, then calls WritePrintPage and shows the page it returns.
    bool continueWithPrint = false;
};

// The menu commands: checks that a guide is loaded ("Error!" box otherwise), asks the "Question",
// writes ExportFile and, in ExportOnly mode, shows the "File exported!" box. Answering No ends the
// command ("Information" box in ExportAndPrint mode). An ExportFile that cannot be written is
// reported in an "Error!" box, with the reason, and nothing further happens.
ExportOutcome ExportGuide(const convert::ProgramState& program, const convert::GuideState& guide,
                          ExportMode mode, convert::UserInterface& ui);

} // namespace tessarine::searchexport
