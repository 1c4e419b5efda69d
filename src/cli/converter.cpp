/*
 * Converts the listed guides one after another into the output folder, then writes a guide's text
 * export and search page if asked. One ProgramState, one GuideState and one user interface serve
 * the whole loop, so the export and search of a guide must run before the next conversion reuses
 * that state. A guide that fails sets the exit status to 1 and the loop goes on, while a missing
 * output or work folder ends the run before the first guide.
 */
#include "cli/converter.h"

#include "base/paths.h"
#include "cli/consoleui.h"
#include "convert/conversionrun.h"
#include "convert/pageformat.h"
#include "search_export/search.h"
#include "search_export/textexport.h"
#include "state/platformfolders.h"
#ifdef TESSARINE_HAVE_UNPACK
#include "unpack/packedguideunpacker.h"
#include "unpack/unpacklog.h"
#endif

#include <filesystem>
#include <ostream>

namespace tessarine::cli {

namespace fs = std::filesystem;
using namespace tessarine::convert;

namespace {

// The path is normalized by its text alone, so the file need not exist and symbolic links are not
// followed: "/a/b/../x.guide" becomes "/a/x.guide". If no absolute path can be formed, the path is
// used as typed.
Text absoluteGuidePath(const std::string& guide)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(guide, error);
    return fromPath(error ? fs::path(guide) : absolute.lexically_normal());
}

// The export of the viewer's menu command, without its questions and boxes.
bool exportGuide(const ProgramState& program, const GuideState& guide, std::ostream& out,
                 std::ostream& errors)
{
    const searchexport::ExportFileResult result = searchexport::writeExportFile(program, guide);
    if (!result.written) {
        errors << "tessarine-convert: cannot write '" << toUtf8(result.ExportFile) << "'";
        if (result.failure)
            errors << ": " << result.failure->message;
        errors << '\n';
        return false;
    }
    out << "exported: " << toUtf8(result.ExportFile) << " (" << result.sizeInBytes << " bytes)\n";
    return true;
}

// Runs the search of the viewer's search box. The results page goes to the output folder, named
// after the PageSet when several guides share that folder.
bool searchGuide(const Options& options, const ProgramState& program, const GuideState& guide,
                 UserInterface& ui, std::ostream& out)
{
    searchexport::SearchRequest request;
    request.exact = options.exact;
    request.SearchTerm = searchexport::prepareSearchTerm(fromUtf8(options.searchWord), options.exact);
    request.pageFolder = program.ProgramFolder;
    // With several guides each page needs a name of its own, or a later search would write over an
    // earlier page: "Manual_HTML" gives "Manual_HTML_search.html".
    if (options.guides.size() > 1)
        request.pageName = guide.PageSetFolderName + u"_search.html";
    searchexport::SearchHitList hits;
    const searchexport::SearchOutcome outcome = searchexport::Search(program, guide, request, hits, ui);
    // No hits is a success without a page, so this test must come before the one for an empty page
    // path, which counts as a failure.
    if (outcome.hitCount == 0) {
        out << "searched: 0 hits, no page written\n";
        return true;
    }
    if (outcome.SearchPage.empty())
        return false;
    out << "searched: " << toUtf8(outcome.SearchPage) << " (" << outcome.hitCount << " hits";
    if (outcome.hitListFull)
        out << ", the first " << searchexport::SearchHitList::kSlots << " listed";
    out << ")\n";
    return true;
}

} // namespace

int runConverter(const Options& options, std::ostream& out, std::ostream& errors)
{
    std::error_code error;
    fs::create_directories(options.outputDir, error);
    std::error_code folderError;
    // The folder test decides, not the result of creating it, so a folder that was there before is
    // accepted. The creation error only supplies the reason to print.
    if (!fs::is_directory(options.outputDir, folderError)) {
        errors << "tessarine-convert: cannot create the output folder '" << options.outputDir
               << "': " << (error ? error.message() : std::string("a file of that name is in the way"))
               << '\n';
        return 1;
    }
    // Made after the output folder is checked, so the return above leaves no work folder behind.
    const auto workFolder = createTemporaryWorkFolder();
    if (!workFolder) {
        errors << "tessarine-convert: cannot create a work folder under the temporary folder\n";
        return 1;
    }

    ProgramState program;
    program.ProgramFolder = withTrailingSlash(fromPath(fs::absolute(options.outputDir, error)));
    program.WorkFolder = *workFolder;
    program.DataFolder = findDataFolder(executableFolder());
    program.CacheFolder = cacheFolderPath();
    program.StoreHtmlInTemp = 0;
    program.RemoveBadChars = options.removeBadChars ? 1 : 0;

    GuideState guide;
    ConsoleUserInterface ui(errors);
#ifdef TESSARINE_HAVE_UNPACK
    unpack::StreamUnpackLog unpackLog(errors);
    unpack::PackedGuideUnpacker packedGuideUnpacker(unpackLog);
    // The unpacker and its log live outside the loop because each run gets only a pointer to the
    // unpacker.
    GuideUnpacker* unpacker = &packedGuideUnpacker;
#else
    GuideUnpacker* unpacker = nullptr;
#endif
    int status = 0;
    for (const std::string& path : options.guides) {
        program.GuidePath = absoluteGuidePath(path);
        program.pathFromCommandLine = true;
        RunContext run { program, guide, ui, unpacker };
        const RunResult result = ConvertGuide(run);
        // A write failure is reported with its path and reason before the outcome is tested, so a
        // guide that was not converted can print two lines.
        if (result.failure) {
            errors << "tessarine-convert: cannot write '" << result.failure->path.string()
                   << "': " << result.failure->message << '\n';
        }
        if (result.outcome != RunOutcome::Converted) {
            errors << "tessarine-convert: '" << path << "' was not converted\n";
            status = 1;
            // Export and search are skipped, as they would read a guide state that no finished
            // conversion has filled.
            continue;
        }
        out << path << ": " << guide.PageCount << " pages, " << guide.warningList.count()
            << " warnings, first page: " << toUtf8(guide.pageSetFolder) << '/' << toUtf8(guide.FirstPageName)
            << '\n';
        if (options.printWarnings) {
            for (const Text& warning : guide.warningList.entries())
                out << toUtf8(warning) << '\n';
        }
        // A failed export does not keep the search below from running; either failure sets the
        // status to 1.
        if (options.exportText && !exportGuide(program, guide, out, errors))
            status = 1;
        if (options.search && !searchGuide(options, program, guide, ui, out))
            status = 1;
    }
    removeTree(*workFolder);
    return status;
}

} // namespace tessarine::cli
