#include "shell/searchexportactions.h"

#include "search_export/printpage.h"
#include "search_export/textexport.h"
#include "shell/desktop.h"
#include "shell/mainwindow.h"
#include "shell/qtext.h"

#include <QCoreApplication>
#include <QUrl>

namespace tessarine::shell {

namespace {

// Long enough to repaint the counter and the Browse buttons, short enough not to be noticed.
constexpr int PrintPauseMs = 50;

} // namespace

SearchExportActions::SearchExportActions(convert::ProgramState& program, convert::GuideState& guide,
                                         MainWindow& window, convert::UserInterface& ui, Desktop& desktop)
    : m_program(program)
    , m_guide(guide)
    , m_window(window)
    , m_ui(ui)
    , m_desktop(desktop)
{
}

void SearchExportActions::search(const QString& SearchTerm, bool exact)
{
    m_SearchTerm = SearchTerm;
    searchexport::SearchRequest request;
    request.SearchTerm = toText(SearchTerm);
    request.exact = exact;
    const searchexport::SearchOutcome outcome
        = searchexport::Search(m_program, m_guide, request, m_hits, m_ui);
    if (!outcome.SearchPage.empty())
        m_window.showGeneratedPage(toQString(outcome.SearchPage));
}

void SearchExportActions::exportGuide(int printMode)
{
    m_printMode = printMode;
    const auto mode
        = printMode == 1 ? searchexport::ExportMode::ExportAndPrint : searchexport::ExportMode::ExportOnly;
    const searchexport::ExportOutcome outcome = searchexport::ExportGuide(m_program, m_guide, mode, m_ui);
    if (outcome.openExportFile)
        m_desktop.openExternally(QUrl::fromLocalFile(toQString(outcome.file.ExportFile)));
    if (outcome.continueWithPrint)
        print();
}

void SearchExportActions::print()
{
    m_window.showPrintPending();
    // One pass of the window's own events, so the counter and the buttons show their new state before
    // the print page is written; the user's input waits, so no command runs in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, PrintPauseMs);
    const convert::Text page = searchexport::WritePrintPage(m_program, m_guide, m_ui);
    if (!page.empty())
        m_window.showGeneratedPage(toQString(page));
}

} // namespace tessarine::shell
