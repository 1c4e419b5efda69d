#pragma once

#include <QString>

namespace tessarine::convert {
struct ProgramState;
struct GuideState;
} // namespace tessarine::convert

namespace tessarine::shell {

class MainWindow;

// The search text as the search reads it: with "Exact" the trimmed box text framed by one blank on
// each side, case kept; without it the trimmed box text in lower case.
QString prepareSearchTerm(const QString& boxText, bool exact);

// The one place where the viewer hands work to the search and export library: the Search button
// and the Return key with a prepared SearchTerm, "Save as single textfile..." (print mode 0) and
// "Print..." (print mode 1). The library shows its results through MainWindow::showGeneratedPage,
// which also disables both Browse buttons, and the print page's window.print() arrives as the web
// view's print request.
class SearchExportActions {
public:
    SearchExportActions(convert::ProgramState& program, convert::GuideState& guide, MainWindow& window);

    void search(const QString& SearchTerm, bool exact);
    void exportGuide(int printMode);

    // The last prepared term, kept as the program-wide SearchTerm.
    [[nodiscard]] const QString& lastSearchTerm() const { return m_SearchTerm; }
    [[nodiscard]] int lastPrintMode() const { return m_printMode; }

private:
    // Used once the library is called from here.
    [[maybe_unused]] convert::ProgramState& m_program;
    [[maybe_unused]] convert::GuideState& m_guide;
    [[maybe_unused]] MainWindow& m_window;
    QString m_SearchTerm;
    int m_printMode = 0;
};

} // namespace tessarine::shell
