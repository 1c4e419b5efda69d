// The viewer's rules that need no window: addresses and page numbers, the history, the navigation
// commands, the information texts, the warnings window's lines, the search term, the folder test
// of the web page, the zoom steps and the welcome page.
#include "search_export/search.h"
#include "shell/addresses.h"
#include "shell/commandline.h"
#include "shell/history.h"
#include "shell/infoboxes.h"
#include "shell/navigation.h"
#include "shell/qtext.h"
#include "shell/warningswindow.h"
#include "shell/webpage.h"
#include "shell/welcomepage.h"
#include "shell/zoom.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace tessarine;
using namespace tessarine::shell;

namespace {

// Checks the viewer's rules by calling them directly with made-up addresses, visits, warnings and
// arguments and comparing what comes back. A small helper guide joins a history to a navigation
// and replays the calls that a page load brings, so the command tests can look at the state right
// after a command and again after the arrival. Tests with many cases take their rows from a data
// function of the same name. No state is shared between tests beyond the constant folder and the
// address helper. The folder holds a blank on purpose of the address rules, which must carry it
// through unchanged.
const QString Folder = QStringLiteral("/home/ann/my guides/Manual_HTML");

// Builds the address of a numbered page in the common folder; page(3) ends in "0003.html". Tests
// add "#7" or similar behind it when they need a place inside the page.
QString page(int number)
{
    return pageAddress(Folder, pageFileName(number));
}

// A navigation that shows page `current` of `pageCount` pages after an arrival there.
struct ShownGuide {
    // Must stay declared before the navigation: members are initialised in this order, and the
    // navigation is constructed from the history. The tests read this same object to see what the
    // navigation's commands did to it.
    History history;
    Navigation navigation { history };

    // Page 1 arrives first whatever page is asked for, so history slot 0 is page 1. With current 1
    // the history index ends at 0, with another page at 1; tests that compare the index count on
    // this.
    ShownGuide(int pageCount, int current)
    {
        navigation.conversionAccepted();
        // The first pass reports the page as a folder path joined with the file name, before any
        // page has arrived.
        navigation.firstPassFinished(pageCount, Folder + QStringLiteral("/0001.html"));
        arrive(page(1));
        if (current != 1)
            arrive(page(current));
    }

    // Replays one page load: a refresh that already sees the new address, the arrival that may
    // record it, then another refresh. What a test reads afterwards has therefore outlasted a
    // refresh, and is not just a value the arrival set for a moment.
    void arrive(const QString& address, const QString& title = QStringLiteral("Manual.guide - Node"))
    {
        navigation.loopRefresh(address);
        navigation.pageArrived(address, title);
        navigation.loopRefresh(address);
    }

    // A command followed by the loop refresh and the arrival of what it loaded.
    void follow(const NavigationRequest& request)
    {
        // An empty address is how a command says that it stays where it is; nothing is loaded
        // then, so no arrival may be replayed.
        if (!request.address.isEmpty())
            arrive(request.address);
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in "_data" is not a test itself: it fills
// a table, and the slot without that ending runs once per row, fetching the columns by name and
// type. A column's type must therefore match its QFETCH exactly. The class has no fields, and
// every test makes its own objects.
class RulesTest : public QObject {
    Q_OBJECT

private slots:
    void addresses_roundTripThroughUrls_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("localFile");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("blank in folder")
            << QStringLiteral("file:///home/ann/my guides/M_HTML/0003.html")
            << QStringLiteral("/home/ann/my guides/M_HTML/0003.html") << QString();
        // Only the part behind the page's name is a fragment: the local file ends at ".html", and
        // "12" is handed on without its "#".
        QTest::newRow("line anchor") << QStringLiteral("file:///g/M_HTML/0003.html#12")
                                     << QStringLiteral("/g/M_HTML/0003.html") << QStringLiteral("12");
        // Here the "#" belongs to the folder's name. Taking the first "#" as the start of a
        // fragment would cut the path to "/g/a".
        QTest::newRow("hash in folder") << QStringLiteral("file:///g/a#b/M_HTML/0001.html")
                                        << QStringLiteral("/g/a#b/M_HTML/0001.html") << QString();
        // The percent sign stands for itself and starts no escape. It has to be encoded on the way
        // into the URL, or decoding would damage the name.
        QTest::newRow("percent and umlaut") << QStringLiteral("file:///g/100% ä/M_HTML/0001.html")
                                            << QStringLiteral("/g/100% ä/M_HTML/0001.html") << QString();
        // An address may also be a bare path without a scheme; the test below expects it to come
        // back with one.
        QTest::newRow("plain path") << QStringLiteral("/run/user/1/Tessarine/Tessarine_search.html")
                                    << QStringLiteral("/run/user/1/Tessarine/Tessarine_search.html")
                                    << QString();
    }
    void addresses_roundTripThroughUrls()
    {
        QFETCH(QString, address);
        QFETCH(QString, localFile);
        QFETCH(QString, fragment);
        // The URL is checked in its parts first, then sent through its encoded text and read back,
        // so an error in either direction shows up.
        const QUrl url = urlFromAddress(address);
        QCOMPARE(url.toLocalFile(), localFile);
        QCOMPARE(url.fragment(QUrl::FullyDecoded), fragment);
        // What the web view reports back (percent-encoded) reads as the same address again.
        const QUrl reported(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
        const QString expected = address.startsWith(u'/') ? QStringLiteral("file://") + address : address;
        QCOMPARE(addressFromUrl(reported), expected);
        QVERIFY(isSameLocation(addressFromUrl(reported), address));
    }

    void addresses_pageNumbers_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("number");
        QTest::newRow("node page") << page(3) << 3;
        QTest::newRow("page 12") << page(12) << 12;
        // 0 is the answer for whatever is not a numbered page; the index, search and blank pages
        // share it.
        QTest::newRow("index page") << pageAddress(Folder, QStringLiteral("guide_index.html")) << 0;
        QTest::newRow("short anchor") << page(2) + QStringLiteral("#7") << 2;
        // An anchor of three digits must not shift the place where the number is read:
        // "0012.html#123" is page 12, not 123.
        QTest::newRow("long anchor") << page(12) + QStringLiteral("#123") << 12;
        // The folder is named "0007.html" but the file is the index, so the result is 0, not 7.
        // Just the last part of the address may be looked at.
        QTest::newRow("folder named like a page")
            << pageAddress(QStringLiteral("/g/0007.html"), QStringLiteral("guide_index.html")) << 0;
        QTest::newRow("search page") << QStringLiteral("/run/Tessarine/Tessarine_search.html") << 0;
        QTest::newRow("about:blank") << QStringLiteral("about:blank") << 0;
    }
    void addresses_pageNumbers()
    {
        QFETCH(QString, address);
        QFETCH(int, number);
        QCOMPARE(pageNumberFromFilePart(address), number);
    }

    void history_recordsOncePerArrivalAndRetracesToFirstPage()
    {
        History history;
        // -1 means that nothing is recorded yet; the first record moves the index to slot 0.
        QCOMPARE(history.HistoryIndex(), -1);
        QVERIFY(history.record(page(1), QStringLiteral("Main")).recorded);
        // The address already shown is not recorded a second time, so repeated arrivals of one
        // page leave a single entry.
        QVERIFY(!history.record(page(1), QStringLiteral("Main")).recorded);
        history.record(page(4), QStringLiteral("Four"));
        history.record(page(7), QString());
        // An entry is the address with "|" behind it and carries no title; the titles given to
        // record appear only in the window's lines.
        QCOMPARE(history.entries(), QStringList({ page(1) + u'|', page(4) + u'|', page(7) + u'|' }));
        // A window line is the title, "|" and the bare file name. An empty title is replaced by
        // "Untitled", so the line never begins with the separator here.
        QCOMPARE(history.windowLines(),
                 QStringList({ QStringLiteral("Main|0001.html"), QStringLiteral("Four|0004.html"),
                               QStringLiteral("Untitled|0007.html") }));

        // Three visits put the index at 2. Retrace steps to 1 (page 4), then to 0 (page 1); the
        // next call reports stopped and leaves the index at 0 instead of falling to -1.
        QCOMPARE(history.retrace().address, page(4));
        QCOMPARE(history.retrace().address, page(1));
        QCOMPARE(history.HistoryIndex(), 0);
        QVERIFY(history.retrace().stopped);
        QCOMPARE(history.HistoryIndex(), 0);
        // The window keeps every line; the arrival after a Retrace is not recorded again.
        QCOMPARE(history.windowLines().size(), 3);
        // The index stands on page 1 again, so the arrival matches the entry shown. Recording it
        // would add a line and cut off the pages ahead.
        QVERIFY(!history.record(page(1), QStringLiteral("Main")).recorded);
    }

    void history_forwardReturnsOverRetraceUntilANewPageIsRecorded()
    {
        History history;
        QVERIFY(!history.canGoForward());
        // Leaves three entries with the index at 2, the newest, which is why the first Forward has
        // nowhere to go.
        for (int number : { 1, 4, 7 })
            history.record(page(number), QString());
        QVERIFY(history.forward().stopped);
        history.retrace();
        history.retrace();
        QVERIFY(history.canGoForward());
        // From index 0, Forward goes to page 4 at index 1 and then to page 7 at index 2, where it
        // is used up.
        QCOMPARE(history.forward().address, page(4));
        // The arrival of a page Forward went to is the entry shown; it is not recorded again.
        QVERIFY(!history.record(page(4), QString()).recorded);
        QCOMPARE(history.forward().address, page(7));
        QCOMPARE(history.HistoryIndex(), 2);
        QVERIFY(!history.canGoForward());

        history.retrace();
        history.retrace();
        // Recorded at index 0 while pages 4 and 7 still lie ahead: the new page takes slot 1 and
        // the old way forward is gone.
        QVERIFY(history.record(page(9), QString()).recorded);
        QVERIFY(!history.canGoForward());
        QCOMPARE(history.entries(), QStringList({ page(1) + u'|', page(9) + u'|' }));
        // Slot 2 held page 7 before. A slot beyond the newest entry reads as an empty text.
        QCOMPARE(history.entry(2), QString());
        // Pages 1, 4, 7 and 9 each keep their line. The window lists what was visited, so cutting
        // the entries ahead does not remove lines.
        QCOMPARE(history.windowLines().size(), 4);

        // After a reset there must be no entry left ahead of the index.
        history.reset();
        QVERIFY(!history.canGoForward());
    }

    // Generated pages take part in Retrace and Forward like others, yet are not listed: three
    // entries bring the index to 2 while the window has one line. The index and the number of
    // lines may therefore not be derived from each other.
    void history_searchAndPrintPagesGetNoWindowLine()
    {
        History history;
        history.record(page(1), QStringLiteral("Main"));
        const auto search = history.record(QStringLiteral("file:///run/T/Tessarine_search.html"),
                                           QStringLiteral("Search results..."));
        const auto print
            = history.record(QStringLiteral("file:///run/T/M_HTML/Tessarine_print.html"), QString());
        QVERIFY(search.recorded && print.recorded);
        QVERIFY(search.windowLine.isEmpty() && print.windowLine.isEmpty());
        QCOMPARE(history.HistoryIndex(), 2);
        QCOMPARE(history.windowLines().size(), 1);
    }

    // Retrace on an empty history must leave the index at -1. If it moved, page 1 would miss slot
    // 0, the slot that the first address is read from.
    void history_retraceBeforeAnyPageKeepsFirstSlotForContents()
    {
        History history;
        QVERIFY(history.retrace().stopped);
        history.record(page(1), QStringLiteral("Main"));
        QCOMPARE(history.firstAddress(), page(1));
    }

    void history_fullListKeepsFirstPageAndNewestVisits()
    {
        History history;
        // Makes Capacity + 6 visits for the slots 0 to Capacity, five more than fit. The visit
        // number in the anchor makes each address different, so none is skipped as the page
        // already shown.
        for (int visit = 0; visit <= History::Capacity + 5; ++visit)
            history.record(page(visit % 2 == 0 ? 1 : 2) + QStringLiteral("#%1").arg(visit), QString());
        QCOMPARE(history.HistoryIndex(), History::Capacity);
        // Slot 0 keeps visit 0 even when the list is full; room is made behind it.
        QCOMPARE(history.firstAddress(), page(1) + QStringLiteral("#0"));
        // The last visit is Capacity + 5. Even visits show page 1 and odd ones page 2, so
        // expecting page 2 here holds just for an even Capacity; a change to an odd one would need
        // these two checks swapped.
        QCOMPARE(history.addressPart(History::Capacity),
                 page(2) + QStringLiteral("#%1").arg(History::Capacity + 5));
        QCOMPARE(history.addressPart(History::Capacity - 1),
                 page(1) + QStringLiteral("#%1").arg(History::Capacity + 4));
        // The window's lines are not cut to Capacity: all Capacity + 6 visits are still listed.
        QCOMPARE(history.windowLines().size(), History::Capacity + 6);
    }

    // The history remembers the line taken last and answers false when the same one comes again,
    // so a click that is reported twice loads its page once.
    void history_sameLineClickedTwiceActsOnce()
    {
        History history;
        QVERIFY(history.takeClickedLine(QStringLiteral("A|0001.html")));
        QVERIFY(!history.takeClickedLine(QStringLiteral("A|0001.html")));
        QVERIFY(history.takeClickedLine(QStringLiteral("B|0002.html")));
        history.reset();
        QVERIFY(history.takeClickedLine(QStringLiteral("A|0001.html")));
    }

    void navigation_afterConversion()
    {
        History history;
        Navigation navigation(history);
        navigation.conversionAccepted();
        // "Browse >" is on as soon as a conversion is accepted, before the page count is known.
        QVERIFY(navigation.browseForwardEnabled);
        navigation.firstPassFinished(12, Folder + QStringLiteral("/0001.html"));
        // The first pass writes the counter with "/"; once a page has arrived it is written with
        // "\\". The two spellings are compared literally throughout these tests.
        QCOMPARE(navigation.counterText, QStringLiteral("Page: 1/12"));
        QCOMPARE(navigation.addressField, QStringLiteral("HTML >> ") + Folder + QStringLiteral("/0001.html"));

        // With a single page, the first is also the last, so neither button has a neighbour to go
        // to.
        ShownGuide onePage(1, 1);
        QVERIFY(!onePage.navigation.browseBackEnabled);
        QVERIFY(!onePage.navigation.browseForwardEnabled);
        QCOMPARE(onePage.navigation.counterText, QStringLiteral("Page: 1\\1"));
    }

    void navigation_browseForwardToLastPage()
    {
        ShownGuide guide(12, 11);
        // The address on show is passed in and decides the target: 11 + 1 = 12. Counter and
        // buttons are set by the command itself, before the page is loaded.
        const NavigationRequest request = guide.navigation.browseForward(page(11));
        QCOMPARE(request.address, page(12));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 12\\12"));
        QVERIFY(!guide.navigation.browseForwardEnabled);
        QVERIFY(guide.navigation.browseBackEnabled);
        // The arrival must confirm what the command set; a difference would make the counter or
        // the buttons flicker on each step.
        guide.follow(request);
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 12\\12"));
        QVERIFY(!guide.navigation.browseForwardEnabled);
        QVERIFY(guide.navigation.browseBackEnabled);
    }

    void navigation_browseBackToFirstPage()
    {
        ShownGuide guide(12, 2);
        QVERIFY(guide.navigation.browseBackEnabled);
        // 2 - 1 = 1 is the first page, so the command itself turns "Browse <" off, and the arrival
        // must not turn it on again.
        const NavigationRequest request = guide.navigation.browseBack(page(2));
        QCOMPARE(request.address, page(1));
        QVERIFY(!guide.navigation.browseBackEnabled);
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 1\\12"));
        guide.follow(request);
        QVERIFY(!guide.navigation.browseBackEnabled);
        QVERIFY(guide.navigation.browseForwardEnabled);
    }

    // A link to a line of page 3 of 14 ("0003.html#413"): the counter, "Browse <" and "Browse >" work
    // as on the page itself, and the neighbours open at their top.
    void navigation_pageReachedAtALineCountsAsThatPage()
    {
        ShownGuide guide(14, 1);
        const QString atLine = page(3) + QStringLiteral("#413");
        guide.arrive(atLine);
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 3\\14"));
        QVERIFY(guide.navigation.browseBackEnabled);
        QVERIFY(guide.navigation.browseForwardEnabled);
        QCOMPARE(guide.navigation.browseForward(atLine).address, page(4));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 4\\14"));
        // The address passed is still the one at page 3, although the counter already says 4. The
        // answer is page 2, not 3: the target is worked out from the address and not from the
        // counter.
        QCOMPARE(guide.navigation.browseBack(atLine).address, page(2));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 2\\14"));
    }

    void navigation_browseReplacesOnlyThePageName()
    {
        ShownGuide guide(12, 3);
        // The folder's name contains the page's own file name. Replacing each "0003.html" in the
        // address would change the folder too and lead to a place that does not exist.
        const QString address = pageAddress(QStringLiteral("/g/0003.html_HTML"), pageFileName(3));
        QCOMPARE(guide.navigation.browseForward(address).address,
                 pageAddress(QStringLiteral("/g/0003.html_HTML"), pageFileName(4)));
    }

    // Page 1 has nothing before it and page 12 of 12 nothing behind it. The index page has number
    // 0, which must not be treated as a neighbour of page 1.
    void navigation_browseWithoutAPageToGoToStays_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("forward");
        QTest::newRow("back from page 1") << page(1) << false;
        QTest::newRow("forward from last page") << page(12) << true;
        QTest::newRow("forward from index page")
            << pageAddress(Folder, QStringLiteral("guide_index.html")) << true;
        QTest::newRow("back from index page")
            << pageAddress(Folder, QStringLiteral("guide_index.html")) << false;
    }
    void navigation_browseWithoutAPageToGoToStays()
    {
        QFETCH(QString, address);
        QFETCH(bool, forward);
        // The guide shows page 5, which has neighbours on both sides, so an empty request can come
        // only from the address that is passed.
        ShownGuide guide(12, 5);
        const QString counter = guide.navigation.counterText;
        const NavigationRequest request
            = forward ? guide.navigation.browseForward(address) : guide.navigation.browseBack(address);
        QVERIFY(request.address.isEmpty());
        // A command that stays must not touch the counter either, since no arrival follows that
        // would put it right.
        QCOMPARE(guide.navigation.counterText, counter);
    }

    void navigation_indexSearchAndPrintPagesCountAsOnePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("index") << pageAddress(Folder, QStringLiteral("guide_index.html"));
        QTest::newRow("search") << QStringLiteral("file:///run/T/Tessarine_search.html");
        QTest::newRow("print") << QStringLiteral("file:///run/T/Manual_HTML/Tessarine_print.html");
    }
    // Runs the index command first and lets the address of the row arrive afterwards. The buttons
    // have to be off after the command and still be off after the arrival, for the index as well
    // as for the search and print pages.
    void navigation_indexSearchAndPrintPagesCountAsOnePage()
    {
        QFETCH(QString, address);
        ShownGuide guide(12, 4);
        const NavigationRequest request = guide.navigation.index(Folder);
        QCOMPARE(request.address, pageAddress(Folder, QStringLiteral("guide_index.html")));
        QVERIFY(!guide.navigation.browseBackEnabled && !guide.navigation.browseForwardEnabled);
        guide.navigation.generatedPageShown();
        guide.arrive(address);
        // Written with "/", unlike the counter of a numbered page: a generated page counts as page
        // 1 of 1, whatever the guide's own page count is.
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 1/1"));
        QVERIFY(!guide.navigation.browseBackEnabled && !guide.navigation.browseForwardEnabled);
    }

    // No command is involved here: the refresh and the arrival alone bring counter, address field
    // and both buttons in line with page 7.
    void navigation_linkInsidePageUpdatesCounterAndField()
    {
        ShownGuide guide(12, 1);
        guide.arrive(page(7));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 7\\12"));
        QCOMPARE(guide.navigation.addressField, QStringLiteral("HTML >> ") + page(7));
        QVERIFY(guide.navigation.browseBackEnabled && guide.navigation.browseForwardEnabled);
    }

    void navigation_contentsGoesToFirstPageShown()
    {
        ShownGuide guide(12, 6);
        // Without an argument the target is the history's first address, page 1 here, and not a
        // neighbour of page 6.
        const NavigationRequest request = guide.navigation.contents();
        QCOMPARE(request.address, page(1));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 1\\12"));
        QVERIFY(!guide.navigation.browseBackEnabled);
        QVERIFY(guide.navigation.browseForwardEnabled);

        // In another guide that a link led to, its own first page.
        const QString other = pageAddress(QStringLiteral("/g/Other_HTML"), pageFileName(2));
        // A given address takes precedence over the history and is passed through as it is; page 2
        // is used so that a silent return to page 1 would be noticed.
        QCOMPARE(guide.navigation.contents(other).address, other);
        QCOMPARE(guide.navigation.addressField, QStringLiteral("HTML >> ") + other);
    }

    // The only entry is page 1 at index 0, so there is nothing to go back to: the request is empty
    // and the index stays.
    void navigation_retraceRightAfterConversionDoesNothing()
    {
        ShownGuide guide(12, 1);
        QVERIFY(guide.navigation.retrace(12, page(1)).address.isEmpty());
        QCOMPARE(guide.history.HistoryIndex(), 0);
    }

    void navigation_retraceSetsButtonsInItsOwnOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("backEnabled");
        QTest::addColumn<bool>("forwardEnabled");
        // Retrace counts one page less than it loads until the page arrives; the buttons follow that
        // count: page 2 leaves "Browse <" off, and "Browse >" stays on even on the last page.
        QTest::newRow("to page 1") << 5 << 1 << false << true;
        QTest::newRow("to page 2") << 5 << 2 << false << true;
        QTest::newRow("to page 3") << 5 << 3 << true << true;
        QTest::newRow("to last page") << 5 << 12 << true << true;
    }
    void navigation_retraceSetsButtonsInItsOwnOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, backEnabled);
        QFETCH(bool, forwardEnabled);
        // Builds the history page 1, `to`, `from`, so that one Retrace leads from `from` to `to`.
        // For `to` 1 it is just page 1 and `from`, as page 1 is not recorded twice.
        ShownGuide guide(12, to);
        guide.arrive(page(from));
        const NavigationRequest request = guide.navigation.retrace(12, page(from));
        QCOMPARE(request.address, page(to));
        QVERIFY(request.focusView);
        QCOMPARE(guide.navigation.addressField, QStringLiteral("HTML >> ") + page(to));
        // Going to page 2, the count at this moment is 1, so "Browse <" is off; going to page 12
        // it is 11, so "Browse >" is on.
        QCOMPARE(guide.navigation.browseBackEnabled, backEnabled);
        QCOMPARE(guide.navigation.browseForwardEnabled, forwardEnabled);
        guide.follow(request);
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: %1\\12").arg(to));
        // The arrival corrects the counter, for example to "Page: 2\\12", but leaves the buttons
        // as Retrace set them. An arrival that recalculated them would fail the rows for page 2
        // and page 12.
        QCOMPARE(guide.navigation.browseBackEnabled, backEnabled);
        QCOMPARE(guide.navigation.browseForwardEnabled, forwardEnabled);
    }

    void navigation_retraceWithoutGuideDoesNothing()
    {
        ShownGuide guide(12, 3);
        // The first argument is the page count. 0 means that no guide is open, and Retrace then
        // stops before the history is touched: the index stays at 1.
        QVERIFY(guide.navigation.retrace(0, page(3)).address.isEmpty());
        QCOMPARE(guide.history.HistoryIndex(), 1);
    }

    // The history is page 1, page 3, the index, page 4. One step back lands on the index page, and
    // the counter changes with the command, without waiting for an arrival.
    void navigation_retraceToIndexPageShowsOnePage()
    {
        ShownGuide guide(12, 3);
        guide.follow(guide.navigation.index(Folder));
        guide.arrive(page(4));
        guide.navigation.retrace(12, page(4));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 1/1"));
    }

    void navigation_loopRefreshLeavesSearchPageAlone()
    {
        ShownGuide guide(12, 3);
        guide.navigation.loopRefresh(QStringLiteral("/run/T/Tessarine_search.html"));
        // The refresh keeps the number of the guide page shown last when it meets the search page,
        // which has no number of its own.
        QCOMPARE(guide.navigation.CurrentPage, 3);
        // A numbered page changes the counter by the refresh alone; no arrival is replayed here.
        guide.navigation.loopRefresh(page(9));
        QCOMPARE(guide.navigation.counterText, QStringLiteral("Page: 9\\12"));
    }

    // Forward sets the buttons by the page it goes to, unlike Retrace: on the last page "Browse >"
    // is off, and the index page gives "Page: 1/1" with both off.
    void navigation_forwardShowsThePageAsItsArrivalWould_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("backEnabled");
        QTest::addColumn<bool>("forwardEnabled");
        QTest::newRow("middle page") << page(5) << QStringLiteral("Page: 5\\12") << true << true;
        QTest::newRow("last page") << page(12) << QStringLiteral("Page: 12\\12") << true << false;
        QTest::newRow("index page") << pageAddress(Folder, QStringLiteral("guide_index.html"))
                                    << QStringLiteral("Page: 1/1") << false << false;
    }
    void navigation_forwardShowsThePageAsItsArrivalWould()
    {
        QFETCH(QString, target);
        QFETCH(QString, counter);
        QFETCH(bool, backEnabled);
        QFETCH(bool, forwardEnabled);
        ShownGuide guide(12, 3);
        guide.arrive(target);
        // The target is at index 2; Retrace goes back to page 3 at index 1, which leaves exactly
        // one entry for Forward to return to.
        guide.follow(guide.navigation.retrace(12, target));
        QVERIFY(guide.navigation.canGoForward());

        const NavigationRequest request = guide.navigation.forward(12);
        QCOMPARE(request.address, target);
        QVERIFY(request.focusView);
        QCOMPARE(guide.navigation.addressField, QStringLiteral("HTML >> ") + target);
        // Checked before the arrival and again after it, so the command cannot rely on the arrival
        // to mend its counter.
        QCOMPARE(guide.navigation.counterText, counter);
        QCOMPARE(guide.navigation.browseBackEnabled, backEnabled);
        QCOMPARE(guide.navigation.browseForwardEnabled, forwardEnabled);
        guide.follow(request);
        // Still 2: the arrival of the page that Forward chose matches the entry shown and adds
        // none.
        QCOMPARE(guide.history.HistoryIndex(), 2);
        QCOMPARE(guide.navigation.counterText, counter);
        QVERIFY(!guide.navigation.canGoForward());
        QVERIFY(guide.navigation.forward(12).address.isEmpty());
    }

    void navigation_forwardWithoutGuideDoesNothing()
    {
        ShownGuide guide(12, 3);
        // Brings the index to 0 with page 3 ahead, so that Forward would have a target; the page
        // count 0 in the next call is the only thing that stops it.
        guide.navigation.retrace(12, page(3));
        QVERIFY(guide.navigation.forward(0).address.isEmpty());
        QCOMPARE(guide.history.HistoryIndex(), 0);
    }

    void navigation_historyLineLoadsItsPage()
    {
        ShownGuide guide(12, 4);
        // The title has a "|" of its own. The file name is what follows the last one, so splitting
        // at the first would give " B|0004.html".
        const QString line = QStringLiteral("A | B|0004.html");
        NavigationRequest request = guide.navigation.historyLineClicked(line, Folder);
        QCOMPARE(request.address, page(4));
        // The field shows just the file name after a click in the history window, where other
        // commands show the full address.
        QCOMPARE(guide.navigation.addressField, QStringLiteral("HTML >> 0004.html"));
        // The same line again is refused by the history and yields an empty request, so the page
        // is not loaded anew.
        QVERIFY(guide.navigation.historyLineClicked(line, Folder).address.isEmpty());
    }

    void guideInformation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("guidePath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << QStringLiteral("/g/a.guide")
                              << QStringLiteral("No information found in .GUIDE file!");
        QTest::newRow("two lines") << 2 << QStringLiteral("/g/a.guide")
                                   << QStringLiteral("line 1\nline 2\n\n");
        // The empty text is a mark and not the expected result: for this row the test counts line
        // breaks instead of spelling out 189 lines.
        QTest::newRow("189 lines") << 189 << QStringLiteral("/g/a.guide") << QString();
        // 190 is the first count that is too high; 189 is still listed in full. The message names
        // the file without its folder.
        QTest::newRow("190 lines") << 190 << QStringLiteral("/g/my.guide")
                                   << QStringLiteral(
                                          "Due to high number of node problems (190 items) in 'my.guide'\n"
                                          "this information could not be displayed correctly!");
        // An empty path leaves an empty name between the quotes; the message is otherwise
        // unchanged.
        QTest::newRow("190 lines, dialog cancelled")
            << 190 << QString()
            << QStringLiteral("Due to high number of node problems (190 items) in ''\n"
                              "this information could not be displayed correctly!");
    }
    void guideInformation()
    {
        QFETCH(int, count);
        QFETCH(QString, guidePath);
        QFETCH(QString, expected);
        std::vector<convert::Text> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back(u"line " + convert::decimal(i));
        // Every line ends with a line break and one more closes the text. Two lines give three
        // breaks, 189 lines give 190, which is the count + 1 checked below.
        const QString text = guideInformationText(lines, guidePath.toStdU16String());
        if (expected.isEmpty())
            QCOMPARE(text.count(u'\n'), count + 1);
        else
            QCOMPARE(text, expected);
        QCOMPARE(guideInformationTitle(), QStringLiteral("Information .GUIDE"));
    }

    void aboutBox_hasElevenLines()
    {
        // Lines are addressed by position, so a line added in the middle moves the contact and
        // link lines and fails the checks on them.
        const QStringList lines = aboutText().split(u'\n');
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(),
                 QStringLiteral("A nifty (a.k.a. a tool done RIGHT!) Amiga Guide file viewer (V39/V40)"));
        // The desktop it runs on, not the versions of another system.
        QVERIFY(lines.at(1).contains(QStringLiteral("Linux")));
        // The comparison is case sensitive and covers the whole text; even a word such as "Window"
        // with a capital would fail it.
        QVERIFY(!aboutText().contains(QStringLiteral("Win")));
        QVERIFY(lines.at(5).startsWith(QStringLiteral("Contact: ")));
        QVERIFY(lines.at(6).startsWith(QStringLiteral("https://")));
        QCOMPARE(lines.last(), QStringLiteral("Note: V40 guides will be converted down to V39!"));
        QCOMPARE(aboutTitle(),
                 QStringLiteral("About Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr 2017)"));
    }

    void warningsWindow_showsRunsOfEqualWarningsOnce()
    {
        // Only neighbours are compared. The four A become one line, the blank entry is dropped
        // without splitting the two B around it, and the later A is listed again because C stands
        // between. The empty entry at the end gives no line.
        const std::vector<convert::Text> warnings
            = { u"A", u"A", u"A", u"A", u"B", u"   ", u"B", u"C", u"A", u"" };
        QCOMPARE(warningsWindowLines(warnings),
                 QStringList(
                     { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A") }));
    }

    void warningAsText_data()
    {
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain text stays")
            << QStringLiteral("Could not resolve node link: 'index  78' in file: 0001.html")
            << QStringLiteral("Could not resolve node link: 'index  78' in file: 0001.html");
        // The comment goes, the button becomes its value in square brackets, and "&nbsp;" in the
        // value turns into an ordinary blank.
        QTest::newRow("button shows its label")
            << QStringLiteral(
                   "spawns the viewer (<!-- \u00A4b\u00A4 --><input class=\"button2\" type=\"button\" "
                   "onclick=\"window.location.href='0014.html'\" value=\"Global/View&nbsp;command\">).")
            << QStringLiteral("spawns the viewer ([Global/View command]).");
        // Tags have to be removed before the references are decoded. The other way round,
        // "&lt;handle&gt;" would turn into "<handle>" and be taken away as a tag.
        QTest::newRow("style tags go, their text stays")
            << QStringLiteral("<b><span style=\"color:#6688bb;\">&lt;handle&gt;</span></b> @{bg fill} x")
            << QStringLiteral("<handle> @{bg fill} x");
        // References are decoded once: "&amp;lt;" becomes "&lt;" and must not go on to become "<".
        QTest::newRow("guide text that looks like a tag stays")
            << QStringLiteral("a &lt;b&gt; c &amp;lt; d") << QStringLiteral("a <b> c &lt; d");
        // What is no valid reference stays as written: an unknown name, the number 0, and
        // 0x110000, which is one above the highest Unicode code point.
        QTest::newRow("lone angle and ampersand stay")
            << QStringLiteral("1 < 2 & 3 > 0, &unknown; &#0; &#x110000;")
            << QStringLiteral("1 < 2 & 3 > 0, &unknown; &#0; &#x110000;");
        QTest::newRow("numeric references")
            << QStringLiteral("&#169; &#xE4;&quot;") << QStringLiteral("\u00A9 \u00E4\"");
        QTest::newRow("unclosed tag stays")
            << QStringLiteral("text <b no end") << QStringLiteral("text <b no end");
    }
    void warningAsText()
    {
        QFETCH(QString, warning);
        QFETCH(QString, text);
        // The qualifier is needed: inside the class the slot of the same name hides the free
        // function.
        QCOMPARE(shell::warningAsText(warning), text);
    }

    void pageOfWarning_data()
    {
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("page");
        QTest::newRow("unresolved link")
            << QStringLiteral("Could not resolve node link: 'x' in file: 0001.html")
            << QStringLiteral("0001.html");
        // The quoted link text contains "in file: " too. The one at the end counts, giving
        // "0123.html".
        QTest::newRow("no node link")
            << QStringLiteral("No node link found: 'a in file: b' in file: 0123.html")
            << QStringLiteral("0123.html");
        // Page names are at least four digits wide, not exactly four, so 10000 must be accepted as
        // well.
        QTest::newRow("page 10000") << QStringLiteral("x in file: 10000.html")
                                    << QStringLiteral("10000.html");
        QTest::newRow("body line") << QStringLiteral("@{lindent 3}Text@{lindent }") << QString();
        // More text follows the page name, and a quote stands before it, so the warning does not
        // end in a page and the result is empty.
        QTest::newRow("target after in file")
            << QStringLiteral("Guide have linking problem/skewed in file: '0009.html Debug: line")
            << QString();
        // Just a bare page name is accepted behind "in file: "; a path that ends in one gives
        // nothing.
        QTest::newRow("path, not a page") << QStringLiteral("x in file: ../../etc/0001.html") << QString();
    }
    void pageOfWarning()
    {
        QFETCH(QString, warning);
        QFETCH(QString, page);
        // Qualified for the same reason as above; the local `page` also hides the address helper
        // in this function.
        QCOMPARE(shell::pageOfWarning(warning), page);
    }

    void zoom_stepsThroughTheLevels_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("expected");
        QTest::newRow("in from 100") << 100 << 1 << 110;
        QTest::newRow("out from 100") << 100 << -1 << 90;
        QTest::newRow("two in") << 100 << 2 << 125;
        // A value between two levels goes to the next level in the direction of the step: 105
        // becomes 110 or 100. It is not rounded to a level first, which could skip one.
        QTest::newRow("between levels, in") << 105 << 1 << 110;
        QTest::newRow("between levels, out") << 105 << -1 << 100;
        QTest::newRow("top stays") << 500 << 1 << 500;
        QTest::newRow("bottom stays") << 25 << -1 << 25;
        // Steps beyond the last level are cut off, so nine steps from 400 end at 500, and nine
        // down from 50 end at 25.
        QTest::newRow("far past the top") << 400 << 9 << 500;
        QTest::newRow("far past the bottom") << 50 << -9 << 25;
        // Without a step the value stays at 105 and is not pulled to a level.
        QTest::newRow("no step") << 105 << 0 << 105;
    }
    void zoom_stepsThroughTheLevels()
    {
        QFETCH(int, current);
        QFETCH(int, steps);
        QFETCH(int, expected);
        QCOMPARE(steppedZoom(current, steps), expected);
    }

    void zoom_wheelTurnsAddUpToSteps()
    {
        WheelZoom wheel;
        // A turn of 120 makes one step, the unit in which Qt reports a notch of an ordinary wheel;
        // -240 makes two steps the other way.
        QCOMPARE(wheel.addTurn(120), 1);
        QCOMPARE(wheel.addTurn(-240), -2);
        // A touchpad's small turns.
        QCOMPARE(wheel.addTurn(50), 0);
        QCOMPARE(wheel.addTurn(50), 0);
        // 50 + 50 + 50 = 150 reaches 120: one step is given and 30 is kept for the next turn.
        QCOMPARE(wheel.addTurn(50), 1);
        // What was left over (30) is dropped when the turn changes direction.
        QCOMPARE(wheel.addTurn(-100), 0);
        // With the 30 dropped, -100 - 20 = -120 makes a step. Had it been kept, the sum would be
        // 30 - 100 - 20 = -90 and no step would come.
        QCOMPARE(wheel.addTurn(-20), -1);
    }

    void welcomePage_commandsComeOnlyFromItsOwnLinks_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("recentIndex");
        // Stands in the kind column for a URL that is no command. The test tells the cases apart
        // by the sign, so the kinds' own values must not be negative.
        const int none = -1;
        QTest::newRow("open") << QUrl(QStringLiteral("tessarine:open")) << int(WelcomeCommand::Kind::OpenFile)
                              << -1;
        QTest::newRow("manual") << QUrl(QStringLiteral("tessarine:manual"))
                                << int(WelcomeCommand::Kind::Manual) << -1;
        // Links count the recent guides from 1, the list index starts at 0: "recent/1" gives 0 and
        // "recent/10" gives 9. The commands without a guide carry -1.
        QTest::newRow("first recent")
            << QUrl(QStringLiteral("tessarine:recent/1")) << int(WelcomeCommand::Kind::RecentGuide) << 0;
        QTest::newRow("tenth recent")
            << QUrl(QStringLiteral("tessarine:recent/10")) << int(WelcomeCommand::Kind::RecentGuide) << 9;
        // Would become index -1 after subtracting 1, so it must be refused and not passed on as a
        // command.
        QTest::newRow("recent 0") << QUrl(QStringLiteral("tessarine:recent/0")) << none << -1;
        QTest::newRow("recent path") << QUrl(QStringLiteral("tessarine:recent//etc/passwd")) << none << -1;
        QTest::newRow("other command") << QUrl(QStringLiteral("tessarine:run?cmd=sh")) << none << -1;
        QTest::newRow("web link") << QUrl(QStringLiteral("https://example.org/open")) << none << -1;
        QTest::newRow("page") << QUrl(QStringLiteral("file:///g/M_HTML/0001.html")) << none << -1;
    }
    void welcomePage_commandsComeOnlyFromItsOwnLinks()
    {
        QFETCH(QUrl, url);
        QFETCH(int, kind);
        QFETCH(int, recentIndex);
        const std::optional<WelcomeCommand> command = welcomeCommand(url);
        // The rows without a command end after this check, as there is no kind or index to
        // compare.
        QCOMPARE(command.has_value(), kind >= 0);
        if (!command)
            return;
        QCOMPARE(int(command->kind), kind);
        QCOMPARE(command->recentIndex, recentIndex);
    }

    void welcomePage_listsRecentGuidesEscaped()
    {
        // An empty list leaves out the heading and the offer to continue, while the link for
        // opening a file remains.
        QVERIFY(!welcomePageHtml({}).contains(QStringLiteral("Recent guides")));
        QVERIFY(!welcomePageHtml({}).contains(QStringLiteral("id=\"continue\"")));
        QVERIFY(welcomePageHtml({}).contains(QStringLiteral("href=\"tessarine:open\"")));

        // The first guide's path holds all the characters that have to be escaped in HTML, in the
        // folder as well as in the file name. The second guide is marked as not there.
        const QList<WelcomeGuide> guides = {
            { QStringLiteral("/g/<b>&\"tools\"/a<i>.guide"), QStringLiteral("0003.html"), true },
            { QStringLiteral("/g/Gone.guide"), QString(), false },
        };
        const QString html = welcomePageHtml(guides);
        QVERIFY(!html.contains(QStringLiteral("<b>&")));
        QVERIFY(!html.contains(QStringLiteral("a<i>")));
        QVERIFY(html.contains(QStringLiteral("a&lt;i&gt;.guide")));
        // The quotes and the ampersand are checked too, not only the angle brackets: each of them
        // must reach the page as a reference.
        QVERIFY(html.contains(QStringLiteral("/g/&lt;b&gt;&amp;&quot;tools&quot;")));
        QVERIFY(html.contains(QStringLiteral("id=\"continue\"")));
        // The number comes from the page's file name: "0003.html" is shown as page 3.
        QVERIFY(html.contains(QStringLiteral("at page 3")));
        // The first guide is linked twice, the second once, as the offer to continue leads to the
        // first one as well. The closing quote in the pattern keeps "recent/10" from being counted
        // as "recent/1".
        QCOMPARE(html.count(QStringLiteral("href=\"tessarine:recent/1\"")), 2);
        QCOMPARE(html.count(QStringLiteral("href=\"tessarine:recent/2\"")), 1);
        QCOMPARE(html.count(QStringLiteral("(not found)")), 1);

        // A newest guide that is gone is not offered to continue with.
        QVERIFY(!welcomePageHtml({ guides.at(1) }).contains(QStringLiteral("id=\"continue\"")));
    }

    void searchTerm_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("term");
        // An exact search keeps upper case and one of the two blanks at either end; the row below
        // loses both the blanks and the capitals.
        QTest::newRow("exact") << QStringLiteral("  Disk  ") << true << QStringLiteral(" Disk ");
        QTest::newRow("not exact") << QStringLiteral("  Disk  ") << false << QStringLiteral("disk");
        QTest::newRow("only blanks") << QStringLiteral("   ") << false << QString();
        // Only blanks are taken off the ends: the tab in front stays, the blank behind goes.
        QTest::newRow("tab stays") << QStringLiteral("\tDISK ") << false << QStringLiteral("\tdisk");
        // Lower-casing leaves "ß" as it is, so the term keeps its six letters.
        QTest::newRow("no length change") << QStringLiteral("STRAßE") << false << QStringLiteral("straße");
    }
    void searchTerm()
    {
        QFETCH(QString, box);
        QFETCH(bool, exact);
        QFETCH(QString, term);
        QCOMPARE(toQString(searchexport::prepareSearchTerm(toText(box), exact)), term);
    }

    void webPage_allowsOnlyFilesInsideItsFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("page") << QStringLiteral("/g/M_HTML/0001.html") << true;
        QTest::newRow("stylesheet") << QStringLiteral("/g/M_HTML/guide.css") << true;
        QTest::newRow("search page") << QStringLiteral("/run/T/Tessarine_search.html") << true;
        // The text starts with an allowed folder, but ".." leads out to "/g/secret.txt". The path
        // must be resolved before it is compared.
        QTest::newRow("climbing out") << QStringLiteral("/g/M_HTML/../secret.txt") << false;
        // "/g/M_HTML" is a prefix of "/g/M_HTML2" as text. A match has to end at a folder
        // boundary.
        QTest::newRow("similar folder") << QStringLiteral("/g/M_HTML2/0001.html") << false;
        QTest::newRow("guide itself") << QStringLiteral("/g/M.guide") << false;
        QTest::newRow("system file") << QStringLiteral("/etc/passwd") << false;
    }
    void webPage_allowsOnlyFilesInsideItsFolders()
    {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        // One folder is given without a slash at its end and one with it; both spellings must
        // work.
        QCOMPARE(isInsideFolders(path, { QStringLiteral("/g/M_HTML"), QStringLiteral("/run/T/") }), allowed);
    }

    void commandLine_startRequest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("request");
        QTest::addColumn<QStringList>("guides");
        // The requests travel through the table as int, which Qt Test can store and print without
        // registering the enumeration as a type.
        const int open = static_cast<int>(StartRequest::OpenViewer);
        const int usage = static_cast<int>(StartRequest::ShowUsage);
        const int version = static_cast<int>(StartRequest::ShowVersion);
        QTest::newRow("nothing") << QStringList() << open << QStringList();
        QTest::newRow("a guide") << QStringList({ QStringLiteral("Tool.guide") }) << open
                                 << QStringList({ QStringLiteral("Tool.guide") });
        QTest::newRow("help") << QStringList({ QStringLiteral("--help") }) << usage << QStringList();
        QTest::newRow("short help after a guide")
            << QStringList({ QStringLiteral("Tool.guide"), QStringLiteral("-h") }) << usage << QStringList();
        QTest::newRow("version") << QStringList({ QStringLiteral("--version") }) << version << QStringList();
        // The arguments are read from left to right and the first option found settles the
        // request, so "--help" has no effect here.
        QTest::newRow("the first one decides")
            << QStringList({ QStringLiteral("--version"), QStringLiteral("--help") }) << version
            << QStringList();
        // After "--" every argument is a path, one named like an option too.
        QTest::newRow("a path named --help")
            << QStringList({ QStringLiteral("--"), QStringLiteral("--help") }) << open
            << QStringList({ QStringLiteral("--help") });
        // A leading dash alone makes no option: an argument that is not a known option is taken as
        // a guide's path.
        QTest::newRow("a path beginning with a dash") << QStringList({ QStringLiteral("-x.guide") }) << open
                                                      << QStringList({ QStringLiteral("-x.guide") });
    }
    void commandLine_startRequest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        QFETCH(QStringList, guides);
        // The request is decided from plain strings, while the guide paths are picked from the
        // QStringList, so both forms of the same arguments are needed.
        std::vector<std::string> plain;
        for (const QString& argument : arguments)
            plain.push_back(argument.toStdString());
        QCOMPARE(static_cast<int>(startRequest(plain)), request);
        // The guides matter only when the viewer opens. In the rows for usage and version the last
        // column is not compared.
        if (request == static_cast<int>(StartRequest::OpenViewer))
            QCOMPARE(guideArguments(arguments), guides);
    }

    // The program answers without a display: nothing of the window is made first.
    void commandLine_helpAndVersionPrintAndExit_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("help") << QStringLiteral("--help") << QStringLiteral("Usage: tessarine [GUIDE]");
        QTest::newRow("version") << QStringLiteral("--version")
                                 << QStringLiteral("Tessarine v1.36 (16 Apr 2017)");
    }
    void commandLine_helpAndVersionPrintAndExit()
    {
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        // Starts from the caller's environment, so the program still finds its libraries, and then
        // takes out the display settings. Removing QT_QPA_PLATFORM matters too: a platform such as
        // "offscreen" set by the caller would let a program pass that creates its window
        // application first.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        QProcess viewer;
        viewer.setProcessEnvironment(environment);
        // The build has to define the macro as a string literal with the program's path, as
        // QStringLiteral accepts nothing else.
        viewer.start(QStringLiteral(TESSARINE_VIEWER), { option });
        // Waits at most 30 seconds; false also comes back when the program could not be started.
        QVERIFY(viewer.waitForFinished(30000));
        // Has to come before the exit code, which means something only when the program did not
        // crash.
        QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(viewer.exitCode(), 0);
        const QString printed = QString::fromUtf8(viewer.readAllStandardOutput());
        // Only the first line is compared, so the text below it may change freely.
        QCOMPARE(printed.section(u'\n', 0, 0), firstLine);
    }
};

// Runs the tests without creating an application object, so no display is needed. The process test
// still works, as QProcess can wait without an event loop. The moc file is included below because
// the class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(RulesTest)
#include "rules_test.moc"
