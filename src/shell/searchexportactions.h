#pragma once

#include "search_export/search.h"

#include <QString>

namespace tessarine::convert {
struct ProgramState;
struct GuideState;
class UserInterface;
} // namespace tessarine::convert

namespace tessarine::shell {

class Desktop;
class MainWindow;

// The one place where the viewer hands work to the search and export library: the Search button
// and the Return key with a prepared SearchTerm, "Save as single textfile..." (print mode 0) and
// "Print..." (print mode 1). Every box and question goes through the conversion's UserInterface;
// the pages the library writes are shown through MainWindow::showGeneratedPage, and the print
// page's window.print() arrives as the web view's print request.
class SearchExportActions {
public:
    SearchExportActions(convert::ProgramState& program, convert::GuideState& guide, MainWindow& window,
                        convert::UserInterface& ui, Desktop& desktop);

    // Searches the shown guide's pages; with hits the SearchPage replaces the page shown, without
    // any the "Info" box says so and the view stays as it was.
    void search(const QString& SearchTerm, bool exact);
    void exportGuide(int printMode);
    // A guide is being converted: the hits of the last search belong to the old one.
    void clearSearchHits() { m_hits.clear(); }

    // The last prepared term, kept as the program-wide SearchTerm.
    [[nodiscard]] const QString& lastSearchTerm() const { return m_SearchTerm; }
    [[nodiscard]] int lastPrintMode() const { return m_printMode; }
    [[nodiscard]] const searchexport::SearchHitList& searchHits() const { return m_hits; }

private:
    void print();

    convert::ProgramState& m_program;
    convert::GuideState& m_guide;
    MainWindow& m_window;
    convert::UserInterface& m_ui;
    Desktop& m_desktop;
    searchexport::SearchHitList m_hits;
    QString m_SearchTerm;
    int m_printMode = 0;
};

} // namespace tessarine::shell
