#include "searchexportactions.h"

#include "qtext.h"

namespace tessarine::shell {

QString prepareSearchTerm(const QString& boxText, bool exact)
{
    const convert::Text trimmed(convert::trimBlanks(toText(boxText)));
    if (exact)
        return u' ' + toQString(trimmed) + u' ';
    return toQString(convert::toLower(trimmed));
}

SearchExportActions::SearchExportActions(
    convert::ProgramState& program, convert::GuideState& guide, MainWindow& window)
    : m_program(program)
    , m_guide(guide)
    , m_window(window)
{
}

void SearchExportActions::search(const QString& SearchTerm, bool /*exact*/)
{
    m_SearchTerm = SearchTerm;
    // TODO(search_export): run the search over the PageSet and show its SearchPage; the library is
    // being written in src/search_export.
}

void SearchExportActions::exportGuide(int printMode)
{
    m_printMode = printMode;
    // TODO(search_export): write the text export, and for print mode 1 the PrintPage, which is then
    // shown with MainWindow::showGeneratedPage.
}

} // namespace tessarine::shell
