#pragma once

#include "base/text.h"
#include "convert/guidestate.h"
#include "convert/userinterface.h"

// The page that prints an exported guide: the export's lines in a page whose body calls
// window.print() once loaded, so the viewer's print dialog opens.
namespace tessarine::searchexport {

using convert::Text;

// WorkFolder + PageSetFolderName + "/" + "Tessarine" + "_print.html", whatever StoreHtmlInTemp says.
Text PrintPagePath(const convert::ProgramState& program, const convert::GuideState& guide);

// Writes the print page around the lines of ExportFile, taken as they are (not escaped); its folder
// is created when missing. Returns the page's plain path for the viewer to show, or "" after an
// "Error!" box when the page could not be written.
Text WritePrintPage(const convert::ProgramState& program, const convert::GuideState& guide,
                    convert::UserInterface& ui);

} // namespace tessarine::searchexport
