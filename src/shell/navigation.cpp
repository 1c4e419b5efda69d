/*
 * Turns navigation commands and page arrivals into addresses to load, while keeping the counter
 * text, the Browse flags and the address field in step. A command returns a request that the
 * caller carries out; an empty address in it means there is nothing to load. When the page then
 * arrives, pageArrived() records it in the shared history and showPage() derives the state again
 * from its address. loopRefresh() corrects only the page number and the counter between those
 * events. PageCount has to be set by firstPassFinished() before the limits for browsing mean
 * anything.
 */
#include "shell/navigation.h"

#include "shell/addresses.h"
#include "shell/qtext.h"
#include "state/programinfo.h"

namespace tessarine::shell {

namespace {

const QString AddressPrefix = QStringLiteral("HTML >> ");

// Searches the whole address for these endings, so a fragment behind the file name does not
// prevent a match.
bool isProgramOrIndexPage(const QString& address)
{
    return address.contains(toQString(convert::ApplicationName) + QStringLiteral("_search.html"))
        || address.contains(QStringLiteral("_index.html")) || address.contains(QStringLiteral("_print.html"));
}

} // namespace

// The escaped backslash gives one backslash in the text: page 3 with a PageCount of 12 reads
// "Page: 3\12".
void Navigation::showCounter(int page)
{
    counterText = QStringLiteral("Page: %1\\%2").arg(page).arg(PageCount);
}

// PageCount is left alone here; firstPassFinished() sets it once the number of pages is known.
void Navigation::conversionAccepted()
{
    m_history.reset();
    browseForwardEnabled = true;
}

void Navigation::firstPassFinished(int pageCount, const QString& firstPagePath)
{
    PageCount = pageCount;
    counterText = QStringLiteral("Page: 1/%1").arg(PageCount);
    addressField = AddressPrefix + firstPagePath;
    // With more than one page the buttons keep the state that conversionAccepted() left them in.
    if (PageCount == 1) {
        browseBackEnabled = false;
        browseForwardEnabled = false;
    }
}

void Navigation::loopRefresh(const QString& address)
{
    const QString filePart = filePartOfAddress(address);
    // A file part containing "search" must not change the counter, so this returns before a number
    // is read from it.
    if (filePart.contains(QStringLiteral("search")))
        return;
    const int n = pageNumberOfPiece(filePart);
    // The text is rebuilt only when the number changes. This runs after every event, and a fixed
    // text such as "Page: 1/1" survives as long as the number stays the same.
    if (n != CurrentPage) {
        CurrentPage = n;
        showCounter(n);
    }
}

Navigation::Arrival Navigation::pageArrived(const QString& address, const QString& title)
{
    Arrival arrival;
    // CurrentPage still holds the number from before this arrival; showPage() replaces it further
    // down, if the page gets recorded.
    if (CurrentPage == 1)
        browseBackEnabled = false;
    arrival.windowTitle = title.isEmpty() ? QStringLiteral("Untitled") : title;

    // The trimmed copy serves only this test; the history receives the address as it came.
    const QString trimmed = trimBlanks(address);
    if (trimmed == QStringLiteral("about:blank") || trimmed.isEmpty())
        return arrival;

    // The history decides whether the arrival counts. If it refuses the entry, showPage() is
    // skipped, so the counter and the address field stay as they are.
    const History::Recorded recorded = m_history.record(address, title);
    if (!recorded.recorded)
        return arrival;
    arrival.recorded = true;
    arrival.historyWindowLine = recorded.windowLine;
    showPage(address);
    return arrival;
}

void Navigation::showPage(const QString& address)
{
    addressField = AddressPrefix + address;
    const int n = pageNumberFromFilePart(address);
    CurrentPage = n;
    showCounter(n);
    // The order of these tests matters, as later ones override earlier ones. With 5 pages, page 3
    // enables both buttons; page 5 does too, but the next test turns forward off again. Page 1
    // passes neither test and leaves both flags unchanged.
    if (n > 1) {
        browseBackEnabled = true;
        browseForwardEnabled = true;
    }
    if (n >= PageCount) {
        browseBackEnabled = true;
        browseForwardEnabled = false;
    }
    if (PageCount == 1) {
        browseBackEnabled = false;
        browseForwardEnabled = false;
    }
    // This must follow showCounter(), whose text it replaces; CurrentPage keeps the number read
    // from the address.
    if (isProgramOrIndexPage(address))
        counterText = QStringLiteral("Page: 1/1");
}

NavigationRequest Navigation::contents(const QString& firstPage)
{
    NavigationRequest request;
    request.address = firstPage.isEmpty() ? m_history.firstAddress() : firstPage;
    addressField = AddressPrefix + request.address;
    // Contents means page 1 by definition, so the number is set directly and not read from the
    // address.
    CurrentPage = 1;
    showCounter(1);
    browseBackEnabled = false;
    // Forward is switched on for a loaded guide and off again if it has a single page. With a
    // PageCount of 0 the flag keeps its value.
    if (PageCount > 0)
        browseForwardEnabled = true;
    if (PageCount == 1)
        browseForwardEnabled = false;
    return request;
}

// Only the buttons change here. The counter and the address field wait until the index page
// arrives.
NavigationRequest Navigation::index(const QString& pageSetFolder)
{
    NavigationRequest request;
    request.address = pageAddress(pageSetFolder, QStringLiteral("guide_index.html"));
    browseBackEnabled = false;
    browseForwardEnabled = false;
    return request;
}

// Moves by exchanging the page's file name inside the address. From page 3 of 5 with step +1, n is
// 3 and target is 4, the folder part is kept, and the counter reads "Page: 4\5". CurrentPage stays
// at 3 until the new address is seen by loopRefresh() or showPage().
NavigationRequest Navigation::browse(const QString& address, int step)
{
    NavigationRequest request;
    const int n = pageNumberFromFilePart(address);
    CurrentPage = n;
    const int target = n + step;
    // Only a move between existing pages: from page 1 there is no page 0, and an address that does
    // not hold its own number (an index page reached through a link) would be reloaded as it is
    // while the counter claimed another page.
    const bool canMove = step < 0 ? n > 1 : (n >= 1 && n < PageCount);
    if (!canMove)
        return request;
    // Only the file part: a folder named like a page (a guide called "0003.html") stays as it is. The
    // next page opens at its top, whatever line of this one a link led to.
    QString filePart = filePartOfAddress(address).section(u'#', 0, 0);
    filePart.replace(pageFileName(n), pageFileName(target));
    // Cuts the old file part off the end by its full length, fragment included, and appends the
    // changed one; the folder part is never searched for a page name.
    const QString moved = address.left(address.size() - filePartOfAddress(address).size()) + filePart;
    if (moved == address)
        return request;

    request.address = moved;
    // Having moved back, there must be a page ahead, so forward goes on; back goes off only on
    // reaching page 1. The other branch mirrors this at the last page.
    if (step < 0) {
        browseForwardEnabled = true;
        if (target == 1)
            browseBackEnabled = false;
    } else {
        browseBackEnabled = true;
        if (target == PageCount)
            browseForwardEnabled = false;
    }
    showCounter(target);
    return request;
}

NavigationRequest Navigation::browseBack(const QString& address)
{
    return browse(address, -1);
}

NavigationRequest Navigation::browseForward(const QString& address)
{
    return browse(address, +1);
}

NavigationRequest Navigation::retrace(int nodeCount, const QString& address)
{
    NavigationRequest request;
    // Without a guide the history is not asked, so its position does not move.
    if (nodeCount <= 0)
        return request;
    const History::RetraceStep step = m_history.retrace();
    if (step.stopped)
        return request;
    // A step without an address loads nothing, and the state below is then worked out from the
    // address the caller passed in.
    if (!step.address.isEmpty()) {
        request.address = step.address;
        request.focusView = true;
        addressField = AddressPrefix + step.address;
    }

    const QString shown = request.address.isEmpty() ? address : request.address;
    CurrentPage = pageNumberFromFilePart(shown) - 1;
    if (CurrentPage == 1)
        browseBackEnabled = false;
    if (CurrentPage > 1)
        browseBackEnabled = true;
    if (CurrentPage + 1 == PageCount)
        browseForwardEnabled = false;
    if (CurrentPage < PageCount)
        browseForwardEnabled = true;
    if (CurrentPage <= 0) {
        CurrentPage = 1;
        browseBackEnabled = false;
        browseForwardEnabled = true;
    }
    if (CurrentPage >= PageCount) {
        CurrentPage = PageCount;
        browseForwardEnabled = false;
        browseBackEnabled = true;
    }
    if (PageCount == 1) {
        browseBackEnabled = false;
        browseForwardEnabled = false;
    }
    showCounter(CurrentPage);
    if (shown.contains(QStringLiteral("_index.html")))
        counterText = QStringLiteral("Page: 1/1");
    return request;
}

NavigationRequest Navigation::forward(int nodeCount)
{
    NavigationRequest request;
    if (nodeCount <= 0)
        return request;
    const History::RetraceStep step = m_history.forward();
    if (step.stopped || step.address.isEmpty())
        return request;
    request.address = step.address;
    request.focusView = true;
    // The history has already made the step, so the page is shown directly and not recorded
    // through pageArrived().
    showPage(step.address);
    // As when the tool row or a search shows them: the index and the program's pages have no
    // neighbours to browse to.
    if (isProgramOrIndexPage(step.address))
        generatedPageShown();
    return request;
}

NavigationRequest Navigation::historyLineClicked(const QString& line, const QString& pageSetFolder)
{
    NavigationRequest request;
    // A line the history does not accept changes nothing here and gives an empty request.
    if (!m_history.takeClickedLine(line))
        return request;
    // The file name is the last field: a page title may itself hold "|".
    const QString fileName = line.mid(line.lastIndexOf(u'|') + 1);
    // For the line "A|B|0003.html" the field shows 0003.html without its folder, while the request
    // gets the address built from the folder. A line without "|" is taken whole, as lastIndexOf()
    // gives -1 and mid() then starts at 0.
    addressField = AddressPrefix + fileName;
    request.address = pageAddress(pageSetFolder, fileName);
    return request;
}

// Leaves the counter text alone; printPending() sets that itself.
void Navigation::generatedPageShown()
{
    browseBackEnabled = false;
    browseForwardEnabled = false;
}

void Navigation::printPending()
{
    generatedPageShown();
    counterText = QStringLiteral("Page: 1/1");
}

} // namespace tessarine::shell
