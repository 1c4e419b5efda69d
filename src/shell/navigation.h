#pragma once

#include "shell/history.h"

#include <QString>

namespace tessarine::shell {

// What a navigation command asks of the web view.
struct NavigationRequest {
    // The address to load; empty when the command loads nothing.
    QString address;
    bool focusView = false;
};

// The page counter, the Browse buttons and the page-related part of the status line, with the rules
// of Contents, Index, Retrace, Browse <, Browse >, the page arrival and the loop refresh. Page
// numbers are never stored per page: each rule reads them back from an address. The window shows
// this state; it holds no Qt widgets so the rules are tested on their own.
class Navigation {
public:
    explicit Navigation(History& history)
        : m_history(history)
    {
    }

    // The shown guide's node pages; 0 when no guide is converted.
    int PageCount = 0;
    // The number last shown in the counter.
    int CurrentPage = 0;
    bool browseBackEnabled = false;
    bool browseForwardEnabled = false;
    QString counterText;
    // Status field 1, prefix included.
    QString addressField;

    // A guide passed the intake: its history starts empty and "Browse >" is enabled ("Browse <"
    // keeps its state).
    void conversionAccepted();
    // The first pass is over: the counter reads "Page: 1/" + PageCount and field 1 names the first
    // page's file; a one-page guide disables both Browse buttons.
    void firstPassFinished(int pageCount, const QString& firstPagePath);

    // Run after every event: the counter follows the address being shown.
    void loopRefresh(const QString& address);

    struct Arrival {
        QString windowTitle;
        // False when the page is about:blank or equal to the newest history entry; the arrival then
        // changed nothing but the window title (and "Browse <" on page 1).
        bool recorded = false;
        QString historyWindowLine;
    };
    Arrival pageArrived(const QString& address, const QString& title);

    // firstPage: the first page of the guide shown when that is not the guide the history started
    // with (a link led into another guide); empty for the history's first entry.
    NavigationRequest contents(const QString& firstPage = {});
    NavigationRequest index(const QString& pageSetFolder);
    NavigationRequest browseBack(const QString& address);
    NavigationRequest browseForward(const QString& address);
    // nodeCount: rows of the NodeTable; 0 means no guide is loaded.
    NavigationRequest retrace(int nodeCount, const QString& address);
    // Back over a Retrace: the page arrives as it did the first time, without a new history entry.
    NavigationRequest forward(int nodeCount);
    [[nodiscard]] bool canGoForward() const { return m_history.canGoForward(); }
    // A line of the history window: title + "|" + page file name.
    NavigationRequest historyLineClicked(const QString& line, const QString& pageSetFolder);
    // The search and print pages: both Browse buttons off.
    void generatedPageShown();
    // The print page is on its way: both Browse buttons off, the counter "Page: 1/1".
    void printPending();

private:
    NavigationRequest browse(const QString& address, int step);
    // Status field 1, the counter and the Browse buttons for a page being shown.
    void showPage(const QString& address);
    void showCounter(int page);

    History& m_history;
};

} // namespace tessarine::shell
