// The real main window, offscreen: start-up, a guide from the command line, the tool row, the
// history and warnings windows, drops, the extra mouse buttons, the web view's limits, and exit.
#include "shell/addresses.h"
#include "shell/elidinglabel.h"
#include "shell/findbar.h"
#include "shell/historywindow.h"
#include "shell/hithighlighter.h"
#include "shell/progresswindow.h"
#include "shell/recentguidesmenu.h"
#include "shell/searchexportactions.h"
#include "shell/shelluserinterface.h"
#include "shell/warningswindow.h"
#include "shelltestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTcpServer>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWheelEvent>
#include <QWindow>
#include <sys/stat.h>

#ifdef TESSARINE_HAVE_UNPACK
#include "shell/unpacklogwindow.h"
#include "testpacker.h"
#endif

using namespace tessarine;
using namespace tessarine::testing;

namespace {

// The title of the manual fixture's first page: the guide's file name, a dash and the node's name.
// The other page titles are built the same way, "Manual.guide - two" for instance. Later
// comparisons against it also assume that startOnManual wrote the file under exactly this name.
const QString ManualTitle = QStringLiteral("Manual.guide - main");

// Flattens a menu into strings, so that one comparison checks its entries, their order and their
// separators together. A separator becomes "---" and a checkable entry gets " [check]" appended,
// which gives "Guide Browse History... [check]". A submenu counts by its title alone, and whether
// an entry is enabled or checked does not show in the result.
QStringList menuItems(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items.append(QStringLiteral("---"));
        else
            items.append(action->text() + (action->isCheckable() ? QStringLiteral(" [check]") : QString()));
    }
    return items;
}

// Starts a viewer on the manual fixture, given on the command line with a second parameter that is
// ignored, and waits for its first page.
void startOnManual(Viewer& viewer)
{
    // Other tests rely on this exact place: the last used folder, the recent guides list and the
    // saved configuration are compared with "my guides/", and some tests open "my
    // guides/Manual.guide" again by name. The blank in the folder name makes each of those paths
    // pass through code that may have to escape it.
    const QString guide = viewer.writeFile(QStringLiteral("my guides/Manual.guide"), manualGuide());
    viewer.start({ guide, QStringLiteral("ignored.guide") });
    WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
}

// Drops arrive at the widget under the mouse that accepts them: the window, or the web view.
void dropFiles(QWidget* target, const QList<QUrl>& urls)
{
    // Both events carry a pointer to this object, not a copy. It can live on the stack because
    // sendEvent returns only after the receiver has handled the event, so a handler has to take
    // what it needs from the list before it returns.
    QMimeData mime;
    mime.setUrls(urls);
    // The drag has to enter before it can drop: QApplication passes a drop on to the widget that
    // accepted the enter event. Without this first event the drop below would not arrive, and a
    // test that expects nothing to open would pass for the wrong reason.
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Works only from the first page of the manual fixture, since it clicks Browse > once and then
// waits for the title of page 2. It also records one visit, so right after startOnManual it leaves
// the history at index 1.
void goToSecondPage(Viewer& viewer)
{
    viewer.click(QStringLiteral("browseForwardAction"));
    WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
}

// Three nodes, the third long enough to scroll far down.
QByteArray longGuide()
{
    QByteArray text = "@database Long.guide\r\n@node main \"Long\"\r\nFirst page.\r\n@endnode\r\n"
                      "@node two \"Two\"\r\nSecond page.\r\n@endnode\r\n@node three \"Three\"\r\n";
    // The page has to be taller than the window by well over the 1500 pixels that
    // memory_reopensGuidesWhereTheyWereLeft scrolls. A browser stops a scroll at the end of the
    // page, so with too few lines the status field would never reach "#1500".
    for (int line = 1; line <= 300; ++line)
        text += "Line " + QByteArray::number(line) + " of the third page.\r\n";
    return text + "@endnode\r\n";
}

// Takes the configuration file another viewer wrote at its exit, as the next run of the program would.
void takeConfiguration(const Viewer& from, Viewer& to)
{
    // The file exists only once the first viewer has gone through its exit, so that has to be
    // triggered before this call. The second viewer must not have been started yet, because the
    // configuration is read at start-up.
    QFile file(from.programFolder() + QStringLiteral("Tessarine.ini"));
    // A failed check returns from this helper, not from the test that called it: the test is
    // marked as failed, but its remaining lines still run. The same goes for the other helpers
    // here that hold checks.
    QVERIFY(file.open(QIODevice::ReadOnly));
    to.writeFile(QStringLiteral("program folder/Tessarine.ini"), file.readAll());
}

// Clicks an element of the page as a user would: the view only follows a link after real input.
void clickInPage(Viewer& viewer, const QString& selector, Qt::MouseButton button = Qt::LeftButton)
{
    // Asks the page for the middle of the element, so that the click lands on it wherever the
    // layout puts it: an element at left 20 with width 100 gives x = 70. The numbers are page
    // pixels relative to the visible part and are used as widget coordinates, so the element must
    // be in view and the zoom at 100 percent. The selector is placed between double quotes in the
    // script and must not contain one itself.
    const QVariantMap centre
        = viewer
              .evaluate(QStringLiteral(
                            "(function () { var r = document.querySelector(\"%1\").getBoundingClientRect();"
                            " return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()")
                            .arg(selector))
              .toMap();
    // A selector that matches nothing makes the script fail on null, and no coordinates come back.
    // Without this check the click would go to (0, 0) and the test would fail later, at a place
    // that says little about the cause.
    QVERIFY2(!centre.isEmpty(), qPrintable(selector));
    QTest::mouseClick(
        viewer.viewInput(), button, {},
        QPoint(centre.value(QStringLiteral("x")).toInt(), centre.value(QStringLiteral("y")).toInt()));
}

void waitUntilLoaded(Viewer& viewer)
{
    // A title can be known while the rest of the page is still being loaded, so waiting for a
    // title is not enough before running scripts against the page's content or clicking at
    // measured coordinates. This asks the page again and again until it says that it is complete.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("document.readyState")).toString(),
                              QStringLiteral("complete"), Viewer::Timeout);
}

// Makes the main window the one that gets the keys. The hidden progress window may still hold the
// focus offscreen, and it counts as part of the main window, so the request goes to the window itself.
void activate(Viewer& viewer)
{
    // The window handle exists only once the window has been created on the screen, so the viewer
    // must have been started. Activation is answered later, hence the wait; keys sent before it
    // could miss the window's shortcuts.
    viewer.window->windowHandle()->requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(viewer.window.get()),
                              Viewer::Timeout);
}

// Turns the mouse wheel over the page with Ctrl held.
void ctrlWheel(Viewer& viewer, int angleDelta)
{
    // A wheel reports its turn in eighths of a degree, and 120 is one notch of a common mouse.
    // Positive values zoom in and negative ones out, and -240 counts as two notches. The event is
    // sent directly, so the zoom can be compared as soon as the call returns.
    QWidget* view = viewer.viewInput();
    const QPointF inside(20, 20);
    QWheelEvent wheel(inside, view->mapToGlobal(inside), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

} // namespace

// Qt Test runs each private slot without parameters as one test. A slot whose name ends in _data
// runs before its namesake and supplies the rows that QFETCH reads there. The tests share no
// viewer: each builds its own and reads what happened from the window, from the program and guide
// data, and from viewer.desktop, which records the message boxes, questions, file dialogs and
// opened addresses in place of real ones.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. In test mode QStandardPaths returns separate test locations
    // for settings and data, so the tests do not touch the files of the person who runs them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Starts without a guide and compares the window with its fixed layout, from the menus and the
    // tool row to the status bar and the history window. At the end it triggers a few commands
    // that have no guide to work on. A change to a caption, a position or the order of a menu has
    // to be made here as well.
    void startUp_buildsWindowAsLaidOut()
    {
        Viewer viewer;
        viewer.start();
        shell::MainWindow& window = *viewer.window;
        // Without a guide the welcome page shows.
        QCOMPARE(window.currentAddress(),
                 QStringLiteral("file://") + viewer.workFolder() + QStringLiteral("Tessarine_welcome.html"));
        // The address is known as soon as start returns, but the title comes from the page once
        // the web engine has read it. That is why the address is compared at once while the title
        // is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Tessarine"), Viewer::Timeout);
        QVERIFY(viewer.counter().isEmpty());
        // An index of -1 means that the history is empty. The welcome page is shown without being
        // recorded, so the first page of a guide gets index 0 and Retrace can never lead back to
        // the welcome page.
        QCOMPARE(viewer.history().HistoryIndex(), -1);

        // The heights follow the screen. With a screen of 600 and a status bar of 20 pixels, the
        // central part is 600 - 200 - 20 = 380 high and the web view 600 - 20 - 260 = 320. The
        // view starts at 40, below the tool row, so it ends at 360 and leaves 20 pixels free
        // underneath.
        const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        QCOMPARE(window.centralWidget()->width(), 1024);
        QCOMPARE(window.centralWidget()->height() + window.statusBar()->height(), screenHeight - 200);
        const QRect view = window.webView()->geometry();
        QCOMPARE(view.topLeft(), QPoint(0, 40));
        QCOMPARE(view.width(), 1024);
        QCOMPARE(view.height(), screenHeight - window.statusBar()->height() - 260);

        // The order of the titles is part of the check, since the lines below reach each menu by
        // its index. A new menu in between would shift all that follow.
        const QList<QAction*> titles = window.menuBar()->actions();
        QCOMPARE(titles.size(), 5);
        QCOMPARE(titles[0]->text(), QStringLiteral("Project"));
        QCOMPARE(menuItems(titles[0]->menu()),
                 QStringList({ QStringLiteral("Open File (*.guide)..."), QStringLiteral("Recent guides"),
                               QStringLiteral("---"), QStringLiteral("Save as single textfile..."),
                               QStringLiteral("---"), QStringLiteral("Print..."), QStringLiteral("---"),
                               QStringLiteral("Quit") }));
        QCOMPARE(titles[1]->text(), QStringLiteral("View"));
        QCOMPARE(
            menuItems(titles[1]->menu()),
            QStringList({ QStringLiteral("Retrace"), QStringLiteral("Forward"), QStringLiteral("---"),
                          QStringLiteral("Contents"), QStringLiteral("Index"), QStringLiteral("Browse <"),
                          QStringLiteral("Browse >"), QStringLiteral("---"),
                          QStringLiteral("Find in Page..."), QStringLiteral("---"), QStringLiteral("Zoom In"),
                          QStringLiteral("Zoom Out"), QStringLiteral("Actual Size") }));
        QCOMPARE(titles[2]->text(), QStringLiteral("Settings"));
        QCOMPARE(menuItems(titles[2]->menu()),
                 QStringList({ QStringLiteral("Remove Bad Chars (slower loading) ON/OFF [check]"),
                               QStringLiteral("Configure Tessarine / WinUAE for XPK Unpacking...") }));
        QCOMPARE(titles[3]->text(), QStringLiteral("Information"));
        QCOMPARE(menuItems(titles[3]->menu()),
                 QStringList({ QStringLiteral("Guide Browse History... [check]"),
                               QStringLiteral("About Current .GUIDE...") }));
        QCOMPARE(titles[4]->text(),
                 QStringLiteral("Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr 2017)"));
        // This menu is compared entry by entry, because the website entry is checked only by its
        // beginning and so cannot be part of one list comparison. The size is checked first, since
        // the indexed reads after it need six entries.
        const QStringList programItems = menuItems(titles[4]->menu());
        QCOMPARE(programItems.size(), 6);
        QCOMPARE(programItems[0], QStringLiteral("About Tessarine..."));
        QCOMPARE(programItems[1], QStringLiteral("View the .readme for Tessarine"));
        QCOMPARE(programItems[2], QStringLiteral("Tessarine Manual"));
        QCOMPARE(programItems[3], QStringLiteral("---"));
        QVERIFY(programItems[4].startsWith(QStringLiteral("Visit the Author's website (https://")));
        QCOMPARE(programItems[5], QStringLiteral("Happy with Tessarine? Please donate through PayPal..."));
        // With no guides remembered the menu still holds one entry that says so. The count of
        // entries therefore does not tell how many guides there are; guides() does.
        QCOMPARE(menuItems(viewer.window->recentGuidesMenu()),
                 QStringList({ QStringLiteral("No guides opened yet") }));
        QVERIFY(!viewer.action(QStringLiteral("removeBadCharsAction"))->isChecked());
        QVERIFY(!viewer.action(QStringLiteral("historyAction"))->isChecked());

        // One row per button: its name, left edge, width and caption, while top 13 and height 20
        // are common to all. Each control starts 5 pixels after the one before: Open File ends at
        // 10 + 65 = 75 and Contents starts at 80. The counter (430), the search box (525) and the
        // Exact box (690) sit in the gaps of this table. The one wider gap is 15 pixels, before
        // "View in browser..." at 750.
        struct Control {
            const char* name;
            int x;
            int width;
            const char* caption;
        };
        // Forward sits beside Retrace; the controls after it moved 60 pixels right.
        const Control buttons[] = {
            { "openAction", 10, 65, "Open File..." },
            { "contentsAction", 80, 55, "Contents" },
            { "indexAction", 140, 40, "Index" },
            { "retraceAction", 185, 50, "Retrace" },
            { "forwardAction", 240, 55, "Forward" },
            { "browseBackAction", 300, 60, "Browse <" },
            { "browseForwardAction", 365, 60, "Browse >" },
            { "searchAction", 630, 55, "Search" },
            { "viewInBrowserAction", 750, 100, "View in browser..." },
            { "warningsAction", 855, 140, "Show Warnings (on/off)" },
        };
        for (const Control& control : buttons) {
            const QString name = QString::fromLatin1(control.name);
            QAbstractButton* button = viewer.button(name);
            // The name is passed along so that a failure says which button is missing. The check
            // must also come before the lines below, which use the pointer.
            QVERIFY2(button != nullptr, control.name);
            QCOMPARE(button->geometry(), QRect(control.x, 13, control.width, 20));
            QCOMPARE(button->text(), QString::fromLatin1(control.caption));
            QCOMPARE(button->font().pointSize(), 8);
            // Without a guide, Open File is the one button that can be used.
            // commandLine_showsFirstPageWithStatusAndHistory checks what becomes enabled once a
            // guide is shown.
            QCOMPARE(button->isEnabled(), name == QStringLiteral("openAction"));
            // A tooltip says more than the caption.
            QVERIFY2(button->toolTip().size() > button->text().size() + 10, control.name);
        }
        QVERIFY(viewer.button(QStringLiteral("warningsAction"))->isCheckable());
        QVERIFY(!viewer.button(QStringLiteral("warningsAction"))->isChecked());
        // The page counter is a label, not a button, so it is checked outside the table. It has to
        // be empty here, because the welcome page belongs to no guide and has no page number.
        auto* counter = viewer.child<QLabel>(QStringLiteral("pageCounter"));
        QCOMPARE(counter->geometry(), QRect(430, 13, 90, 20));
        QVERIFY(counter->text().isEmpty());
        auto* searchBox = viewer.child<QLineEdit>(QStringLiteral("searchBox"));
        QCOMPARE(searchBox->geometry(), QRect(525, 13, 100, 20));
        QVERIFY(!searchBox->isEnabled());
        auto* exact = viewer.child<QCheckBox>(QStringLiteral("exactBox"));
        QCOMPARE(exact->geometry(), QRect(690, 13, 45, 20));
        QCOMPARE(exact->text(), QStringLiteral("Exact"));
        QVERIFY(!exact->isEnabled() && !exact->isChecked());

        for (int field = 0; field < 4; ++field)
            QVERIFY(viewer.statusField(field).isEmpty());

        // The history window exists from the start but is hidden, which lets it collect lines
        // before the user first opens it.
        QVERIFY(window.historyWindow()->isHidden());
        QCOMPARE(window.historyWindow()->windowTitle(),
                 QStringLiteral("Guide Browser History (click on line to load)"));
        QCOMPARE(window.historyWindow()->size(), QSize(450, 450));

        // Nothing to act on yet: Retrace, View in browser and the information box do nothing harmful.
        QTest::mouseClick(viewer.viewInput(), Qt::BackButton);
        // Unlike the tool buttons, this menu entry answers even without a guide: it shows one
        // message that says there is nothing to tell. The recorded desktop notes the box instead
        // of showing it, so the test is not held up.
        viewer.action(QStringLiteral("guideInfoAction"))->trigger();
        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.desktop.messages[0].text, QStringLiteral("No information found in .GUIDE file!"));
        QVERIFY(viewer.desktop.opened.isEmpty());

        // The entry is a switch whose state lives in the program data as 0 or 1. Triggering it
        // twice shows that it goes both ways and leaves the data as it was at the start.
        viewer.action(QStringLiteral("removeBadCharsAction"))->trigger();
        QCOMPARE(viewer.program.RemoveBadChars, 1);
        viewer.action(QStringLiteral("removeBadCharsAction"))->trigger();
        QCOMPARE(viewer.program.RemoveBadChars, 0);
    }

    // Fills the work folder with what an earlier run could have left behind and then starts the
    // viewer. The files have to be written before start, since the clearing happens during it.
    void startUp_removesStaleWorkFolder()
    {
        Viewer viewer;
        viewer.writeFile(QStringLiteral("work/Old_HTML/0001.html"), "old page");
        viewer.writeFile(QStringLiteral("work/Tessarine_search.html"), "old search");
        const QString readOnly = viewer.writeFile(QStringLiteral("work/deep/er/locked.txt"), "locked");
        // A read-only file two folders down is the hard case for the clearing: neither the nesting
        // nor the missing write permission may leave anything behind.
        QFile::setPermissions(readOnly, QFile::ReadOwner);
        viewer.start();

        QDir work(viewer.workFolder());
        QVERIFY(work.exists());
        // Nothing of the old run is left; the welcome page is this run's.
        QCOMPARE(work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({ QStringLiteral("Tessarine_welcome.html") }));
        // The mode also holds the type of the file, so the mask 0777 keeps just the permission
        // bits. The expected 0700 lets the owner read, write and enter the folder and gives the
        // group and others nothing.
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(viewer.workFolder()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
        QCOMPARE(viewer.program.WorkFolder, viewer.workFolder().toStdU16String());
    }

    // Starts the viewer first and drops the guide afterwards, so that the conversion runs while
    // the window is already up. The progress window is hidden again at the end but keeps its last
    // label and numbers, and these are what the test reads.
    void progressOfADroppedGuide_countsItsPages()
    {
        Viewer viewer;
        const QString path = viewer.writeFile(QStringLiteral("Manual.guide"), manualGuide());
        viewer.start();
        dropFiles(viewer.window.get(), { QUrl::fromLocalFile(path) });
        // Pages of a guide are counted with a backslash, so the text reads "Page: 1", a backslash
        // and "4"; the doubled sign is the C++ escape. Single pages such as the index or the
        // search results use a slash instead, "Page: 1/1".
        QTRY_COMPARE_WITH_TIMEOUT(viewer.counter(), QStringLiteral("Page: 1\\4"), Viewer::Timeout);
        const shell::ProgressWindow& progress = viewer.window->userInterface().progressWindow();
        QVERIFY(progress.isHidden());
        QCOMPARE(progress.label(), QStringLiteral("Loading AmigaGuide File"));
        QCOMPARE(progress.maximum(), 4);
        // The bar counts pages: the fixture has four nodes, so both the maximum and the final
        // value are 4. A value below the maximum would mean that the last steps were not reported.
        QCOMPARE(progress.value(), 4);
    }

    // Checks everything that has to change when the first guide page arrives: the counter, the
    // four status fields, both kinds of history, the enabled buttons and the remembered folder. It
    // then tries the two commands that need an open guide, the information box and the view in the
    // browser.
    void commandLine_showsFirstPageWithStatusAndHistory()
    {
        Viewer viewer;
        startOnManual(viewer);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: Manual.guide"));
        QCOMPARE(viewer.statusField(1),
                 QStringLiteral("HTML >> ") + viewer.pageAddress(QStringLiteral("0001.html")));
        QCOMPARE(viewer.statusField(2), QStringLiteral("Warning(s): 0"));
        // The last status field holds the scroll position of the page in pixels, and "#0" is its
        // top. After a scroll to 1500 it reads "#1500".
        QCOMPARE(viewer.statusField(3), QStringLiteral("#0"));
        // There are two records of a visit. An entry of the history that Retrace walks is the full
        // address followed by a bar. A line of the history window is the title, a bar and the bare
        // file name. They are kept apart: Retrace shortens the first and leaves the second alone.
        QCOMPARE(viewer.history().entries(),
                 QStringList({ viewer.pageAddress(QStringLiteral("0001.html")) + u'|' }));
        QCOMPARE(viewer.window->historyWindow()->lines(),
                 QStringList({ ManualTitle + QStringLiteral("|0001.html") }));

        for (const char* name : { "contentsAction", "indexAction", "retraceAction", "browseForwardAction",
                                  "searchAction", "viewInBrowserAction", "warningsAction" })
            QVERIFY2(viewer.isEnabled(QString::fromLatin1(name)), name);
        // On the first page there is nothing to browse back to, so this button stays disabled
        // while Retrace is enabled. The two differ in kind: Browse follows the order of the nodes,
        // Retrace the order of the visits.
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(viewer.child<QLineEdit>(QStringLiteral("searchBox"))->isEnabled());
        QVERIFY(viewer.child<QCheckBox>(QStringLiteral("exactBox"))->isEnabled());

        // A guide named at launch has mostly converted before the window is up, and then no
        // progress is shown for it at all; progressOfADroppedGuide_countsItsPages shows the bar.
        const shell::ProgressWindow& progress = viewer.window->userInterface().progressWindow();
        QVERIFY(progress.isHidden());
        // Label and bar as they always were, the Cancel button beside them.
        QCOMPARE(progress.size(), QSize(320, 40));
        QCOMPARE(progress.findChild<QWidget*>(QStringLiteral("progressLabel"))->geometry(),
                 QRect(0, 0, 250, 20));
        QCOMPARE(progress.findChild<QWidget*>(QStringLiteral("progressBar"))->geometry(),
                 QRect(0, 20, 250, 20));
        QCOMPARE(progress.cancelButton()->geometry(), QRect(250, 0, 70, 40));

        // The folder is kept with its trailing slash and in UTF-16, as the program data stores its
        // paths. The next file dialog starts there.
        QCOMPARE(viewer.program.LastGuideFolder,
                 viewer.rootPath(QStringLiteral("my guides/")).toStdU16String());
        QVERIFY(viewer.desktop.fileRequests.isEmpty());
        QVERIFY(viewer.desktop.messages.isEmpty());

        viewer.action(QStringLiteral("guideInfoAction"))->trigger();
        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Information .GUIDE"));
        QCOMPARE(viewer.desktop.messages[0].text,
                 QStringLiteral("@database Manual.guide\n@author Tester\n\n"));

        viewer.click(QStringLiteral("viewInBrowserAction"));
        QCOMPARE(viewer.desktop.opened.size(), 1);
        // What is handed to the browser is the converted page, not the guide. pageSetFolder()
        // comes without a trailing slash, unlike workFolder() and programFolder(), so a slash has
        // to be added before a file name.
        QCOMPARE(viewer.desktop.opened[0].toLocalFile(),
                 viewer.pageSetFolder() + QStringLiteral("/0001.html"));
    }

    // Walks from page 1 to page 4 and back with the Browse buttons. At each step it checks that
    // the counter, the address and the enabled state of both buttons agree with the page shown.
    void browse_walksToLastPageAndBack()
    {
        Viewer viewer;
        startOnManual(viewer);
        const QString titles[]
            = { ManualTitle, QStringLiteral("Manual.guide - two"), QStringLiteral("Manual.guide - three"),
                QStringLiteral("Manual.guide - four") };
        // Pages count from 1 and the array from 0, hence titles[page - 1]. On page 4 the
        // comparison page < 4 turns false, which expects Browse > to be disabled at the end of the
        // guide.
        for (int page = 2; page <= 4; ++page) {
            viewer.click(QStringLiteral("browseForwardAction"));
            WAIT_FOR_PAGE(viewer, shell::pageFileName(page), titles[page - 1]);
            QCOMPARE(viewer.counter(), QStringLiteral("Page: %1\\4").arg(page));
            QVERIFY(viewer.isEnabled(QStringLiteral("browseBackAction")));
            QCOMPARE(viewer.isEnabled(QStringLiteral("browseForwardAction")), page < 4);
            QCOMPARE(viewer.statusField(1),
                     QStringLiteral("HTML >> ") + viewer.pageAddress(shell::pageFileName(page)));
        }
        for (int page = 3; page >= 1; --page) {
            viewer.click(QStringLiteral("browseBackAction"));
            WAIT_FOR_PAGE(viewer, shell::pageFileName(page), titles[page - 1]);
            QCOMPARE(viewer.counter(), QStringLiteral("Page: %1\\4").arg(page));
            QCOMPARE(viewer.isEnabled(QStringLiteral("browseBackAction")), page > 1);
            QVERIFY(viewer.isEnabled(QStringLiteral("browseForwardAction")));
        }
        // Every page shown by browsing is a visit of its own, in either direction. The first page,
        // three steps forward and three back make seven entries, and the index of the last one is
        // 6.
        QCOMPARE(viewer.history().HistoryIndex(), 6);
    }

    // Goes three pages deep, retraces to the first and shows that Retrace removes visits instead
    // of adding new ones. Afterwards Contents has to lead to the first page from wherever the
    // reader is.
    void retraceAndContents_followTheHistory()
    {
        Viewer viewer;
        startOnManual(viewer);
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));

        viewer.click(QStringLiteral("retraceAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        QTRY_COMPARE(viewer.counter(), QStringLiteral("Page: 2\\4"));
        // Retrace drops the newest entry and shows the one before it. The three visits had index
        // 2, so the first Retrace leaves index 1 and the second index 0.
        QCOMPARE(viewer.history().HistoryIndex(), 1);
        viewer.click(QStringLiteral("retraceAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        QCOMPARE(viewer.history().HistoryIndex(), 0);
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        // The arrivals after Retrace were not recorded again, though the folder's path holds a blank.
        QCOMPARE(viewer.history().entries(),
                 QStringList({ viewer.pageAddress(QStringLiteral("0001.html")) + u'|' }));
        // On the oldest entry Retrace does nothing: the index stays at 0 and does not fall to -1,
        // which would stand for an empty history.
        viewer.click(QStringLiteral("retraceAction"));
        QCOMPARE(viewer.history().HistoryIndex(), 0);
        // The history window lists the pages as they were visited. The two retraced steps neither
        // removed a line nor added one, so the three lines are still there while the history
        // itself has shrunk to one entry.
        QCOMPARE(viewer.window->historyWindow()->lines().size(), 3);

        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.click(QStringLiteral("contentsAction"));
        // The counter is compared without waiting, before the page has arrived: Contents sets it
        // at the click.
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseForwardAction")));
    }

    // A jump to a line of the same page has to count as a visit, although no new page is loaded.
    // The test makes one, checks that it is recorded with its anchor, and then retraces it.
    void lineJumpWithinPage_isRecordedAndRetraced()
    {
        Viewer viewer;
        startOnManual(viewer);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("document.readyState")).toString(),
                                  QStringLiteral("complete"), Viewer::Timeout);
        // What a button that names a line of its own page does: the page stays, only the anchor moves.
        viewer.evaluate(QStringLiteral("window.location.href = '0001.html#2'; true"));
        const QString jumped = viewer.pageAddress(QStringLiteral("0001.html#2"));
        // The title does not change with the anchor, so waiting for a title would succeed before
        // the jump has even happened. The newest history entry is the sign that the jump has
        // arrived.
        QTRY_COMPARE_WITH_TIMEOUT(viewer.history().addressPart(viewer.history().HistoryIndex()), jumped,
                                  Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(), jumped);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        QCOMPARE(viewer.window->historyWindow()->lines().last(),
                 ManualTitle + QStringLiteral("|0001.html#2"));

        viewer.click(QStringLiteral("retraceAction"));
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0001.html")));
        // The view reports its change of address a little later than the click. Waiting first
        // gives that report the time to come in; only then does index 0 show that going back was
        // not recorded as another visit.
        QTest::qWait(500);
        QCOMPARE(viewer.history().HistoryIndex(), 0);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
    }

    // The index page belongs to the page set but has no place in the order of the nodes. It is
    // therefore counted as "1/1" with both Browse buttons disabled, and it is recorded so that
    // Retrace can lead back from it to page 2.
    void index_showsIndexPageAsOnePage()
    {
        Viewer viewer;
        startOnManual(viewer);
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.click(QStringLiteral("indexAction"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.history().addressPart(viewer.history().HistoryIndex()),
                                  viewer.pageAddress(QStringLiteral("guide_index.html")), Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("guide_index.html")));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1/1"));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseForwardAction")));

        viewer.click(QStringLiteral("retraceAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        // Leaving the index has to bring back the counter of the guide page. The number is found
        // again from the page that is shown, not kept from before the index.
        QTRY_COMPARE(viewer.counter(), QStringLiteral("Page: 2\\4"));
    }

    // Opens the history window after three visits and clicks its lines. A click has to load the
    // page of that line and count as a new visit, while a second click on the same line is
    // ignored.
    void historyWindow_listsPagesAndLoadsClickedLine()
    {
        Viewer viewer;
        startOnManual(viewer);
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));

        QAction* toggle = viewer.action(QStringLiteral("historyAction"));
        toggle->trigger();
        shell::HistoryWindow* history = viewer.window->historyWindow();
        QVERIFY(toggle->isChecked());
        QVERIFY(history->isVisible());
        // The window was hidden while these pages were visited, yet all three are listed. The
        // lines are collected whether or not anyone is looking.
        QCOMPARE(history->lines(),
                 QStringList({ ManualTitle + QStringLiteral("|0001.html"),
                               QStringLiteral("Manual.guide - two|0002.html"),
                               QStringLiteral("Manual.guide - three|0003.html") }));

        QListWidget* list = history->list();
        // The click has to go to the viewport, the inner widget of the list that receives the
        // mouse, and visualItemRect gives its rectangle in the viewport's coordinates. Sent to the
        // list itself, the click would not select a line.
        const auto clickLine = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        };
        clickLine(1);
        // The status field shows the bare file name at first, the part after the bar in
        // "Manual.guide - two|0002.html". It is compared before the wait, since the arriving page
        // writes the full address there.
        QCOMPARE(viewer.statusField(1), QStringLiteral("HTML >> 0002.html"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        // Loading from the list is a visit like any other: the three lines become four, and the
        // index moves from 2 to 3.
        QCOMPARE(history->lines().size(), 4);
        QCOMPARE(viewer.history().HistoryIndex(), 3);

        // The same line again is the last clicked one: nothing is loaded.
        clickLine(1);
        QTest::qWait(300);
        QCOMPARE(viewer.history().HistoryIndex(), 3);
        clickLine(0);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
        clickLine(1);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        QCOMPARE(viewer.history().HistoryIndex(), 5);

        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        QVERIFY(history->isHidden());
    }

    // Follows a link of the guide the way the converted page offers it, as a button in the page.
    // Page 3 then has to arrive with the same counter, address and buttons as if it had been
    // reached by browsing.
    void buttonInPage_loadsItsTarget()
    {
        Viewer viewer;
        startOnManual(viewer);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("document.readyState")).toString(),
                                  QStringLiteral("complete"), Viewer::Timeout);
        // There are three ways on from here. With a button in the page the test runs; with the raw
        // "@{" of the guide's link still in the text it is skipped with an explanation; with
        // neither it fails, because the link was lost.
        if (!viewer.evaluate(QStringLiteral("document.querySelector('input.button2') !== null")).toBool()) {
            if (viewer.evaluate(QStringLiteral("document.body.innerText.includes('@{')")).toBool())
                QSKIP("The page still shows its link as guide text: links become buttons with the body-line "
                      "conversion.");
            QFAIL("the page holds neither a button nor the link's text");
        }
        // A click made by a script is enough here, since the button's target is a page of the
        // guide itself. webView_showsOnlyLocalPagesAndHandsWebLinksToBrowser shows the targets
        // that a script cannot reach.
        viewer.evaluate(QStringLiteral("document.querySelector('input.button2').click(); true"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 3\\4"));
        QCOMPARE(viewer.statusField(1),
                 QStringLiteral("HTML >> ") + viewer.pageAddress(QStringLiteral("0003.html")));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseForwardAction")));
    }

    // Back and Forward, whichever way they come: the tool row, the keys, the extra mouse buttons in
    // any window of the program.
    void backAndForward_walkTheHistoryEveryWay()
    {
        Viewer viewer;
        startOnManual(viewer);
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));
        // Forward has nothing to offer until something has been retraced. Two pages further along
        // the history it is therefore still disabled.
        QVERIFY(!viewer.isEnabled(QStringLiteral("forwardAction")));

        QWidget* view = viewer.viewInput();
        QTest::mouseClick(view, Qt::BackButton);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.action(QStringLiteral("historyAction"))->trigger();
        // The history window is a window of its own, so this shows that the extra mouse buttons
        // work outside the main window too. The event goes to the viewport of the list, the widget
        // that would be under the mouse.
        QTest::mouseClick(viewer.window->historyWindow()->list()->viewport(), Qt::BackButton);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
        QCOMPARE(viewer.history().HistoryIndex(), 0);
        QVERIFY(viewer.isEnabled(QStringLiteral("forwardAction")));

        // Forward returns over both, without new history entries; the counter follows.
        QTest::mouseClick(viewer.window->historyWindow()->list()->viewport(), Qt::ForwardButton);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 2\\4"));
        viewer.click(QStringLiteral("forwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 3\\4"));
        // Both pages that Back had taken off are entries again, so the index is 2 as it was
        // before, and with nothing left ahead Forward is disabled.
        QCOMPARE(viewer.history().HistoryIndex(), 2);
        QVERIFY(!viewer.isEnabled(QStringLiteral("forwardAction")));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseForwardAction")));

        // The keys, with the page in the view holding the focus.
        activate(viewer);
        viewer.window->webView()->setFocus();
        // Here the key goes to the inner widget of the web view, which would otherwise handle keys
        // itself. The window's shortcuts have to win over the page.
        QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));

        // A page reached another way ends the way forward.
        viewer.click(QStringLiteral("retraceAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));
        viewer.click(QStringLiteral("indexAction"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.history().addressPart(viewer.history().HistoryIndex()),
                                  viewer.pageAddress(QStringLiteral("guide_index.html")), Viewer::Timeout);
        QVERIFY(!viewer.isEnabled(QStringLiteral("forwardAction")));
        // The disabled button in the tool row is one check and the extra mouse button another: it
        // has to respect the end of the way forward as well. After the short wait the index page
        // must still be the one shown.
        QTest::mouseClick(view, Qt::ForwardButton);
        QTest::qWait(300);
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("guide_index.html")));
    }

    // Adds warnings by hand and opens, closes and reopens their window with the tool button. Equal
    // warnings in a row are shown once, and the window comes back where it was left.
    void warningsWindow_showsEqualNeighboursOnceAndKeepsItsPlace()
    {
        Viewer viewer;
        startOnManual(viewer);
        // Four warnings become three lines. The first two are equal and stand next to each other,
        // so they are shown once. The fourth has the same text again but follows a different
        // warning, so it gets its own line.
        for (const char16_t* warning : { u"Could not resolve node link: 'x' in file: 0001.html",
                                         u"Could not resolve node link: 'x' in file: 0001.html",
                                         u"No node link found: 'y' in file: 0002.html",
                                         u"Could not resolve node link: 'x' in file: 0001.html" })
            viewer.guide.warningList.add(warning);

        QAbstractButton* toggle = viewer.button(QStringLiteral("warningsAction"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
        shell::WarningsWindow* window = viewer.window->warningsWindow();
        QVERIFY(window != nullptr && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Warning(s) for .GUIDE file scanning"));
        QCOMPARE(window->text(),
                 QStringLiteral("Could not resolve node link: 'x' in file: 0001.html\n"
                                "No node link found: 'y' in file: 0002.html\n"
                                "Could not resolve node link: 'x' in file: 0001.html"));
        // The position is moved away from the default, so that finding it again after the window
        // has been closed and opened cannot be a coincidence.
        window->move(120, 130);

        QTest::mouseClick(toggle, Qt::LeftButton);
        // Switching the button off removes the window altogether instead of hiding it, and this
        // may happen a moment after the click, hence the wait. The pointer taken above must not be
        // used from here on.
        QTRY_VERIFY(viewer.window->warningsWindow() == nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(viewer.window->warningsWindow() != nullptr);
        // This is a new window object, so the position must have been kept outside the old one.
        QCOMPARE(viewer.window->warningsWindow()->pos(), QPoint(120, 130));
    }

    // Keeps the warnings window open while a second guide is loaded. The same window has to empty
    // itself for the new guide, show its warnings as plain text and offer the named pages as
    // links.
    void warningsWindow_showsTextFollowsANewGuideAndLinksPages()
    {
        Viewer viewer;
        const QString first = viewer.writeFile(
            QStringLiteral("my guides/First.guide"),
            "@node main \"First\"\r\nOne.\r\n@endnode\r\n@node two \"Two\"\r\nTwo.\r\n@endnode\r\n");
        const QString second = viewer.writeFile(
            QStringLiteral("my guides/Second.guide"),
            "@node main \"Second\"\r\nOne.\r\n@endnode\r\n@node two \"Two\"\r\nTwo.\r\n@endnode\r\n");
        viewer.start({ first });
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("First.guide - main"),
                                  Viewer::Timeout);
        viewer.guide.warningList.add(u"Could not resolve node link: 'first' in file: 0001.html");
        QTest::mouseClick(viewer.button(QStringLiteral("warningsAction")), Qt::LeftButton);
        shell::WarningsWindow* window = viewer.window->warningsWindow();
        QVERIFY(window != nullptr);
        QCOMPARE(window->text(), QStringLiteral("Could not resolve node link: 'first' in file: 0001.html"));

        // The second guide's run fills the list afresh; the test adds its warnings while the first pass
        // ends, as the conversion would.
        viewer.window->openGuideFromCommandLine(second);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Second.guide - main"),
                                  Viewer::Timeout);
        // The window object stays the same across guides and only its text is replaced. The empty
        // text that follows shows that the first guide's warning has gone with its guide.
        QCOMPARE(viewer.window->warningsWindow(), window);
        QCOMPARE(window->text(), QString());
        // This warning holds the kinds of markup a converted line can contain. Tags and the
        // comment disappear, "&lt;tag&gt;" becomes "<tag>", and a button is shown by its label in
        // brackets with the fixed blank turned into a plain one, which gives "Bold <tag> [Go on]".
        viewer.guide.warningList.add(
            u"<b>Bold</b> &lt;tag&gt; <!-- \u00A4b\u00A4 --><input class=\"button2\" value=\"Go&nbsp;on\">");
        viewer.guide.warningList.add(u"No node link found: 'x' in file: 0002.html");
        // The test added the warnings after the run, so it calls this itself to make the open
        // window take up the list again.
        viewer.window->conversionFinished();
        QCOMPARE(window->text(),
                 QStringLiteral("Bold <tag> [Go on]\nNo node link found: 'x' in file: 0002.html"));

        // The page a warning names is a link to it.
        QTextBrowser* browser = window->browser();
        QTextCursor cursor = browser->document()->find(QStringLiteral("0002.html"));
        QVERIFY(!cursor.isNull());
        QVERIFY(cursor.charFormat().isAnchor());
        // The cursor from find spans the whole name. Two characters past its start, between "00"
        // and "02.html", the click falls well inside the link and not on its edge, where it could
        // miss.
        cursor.setPosition(cursor.selectionStart() + 2);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Second.guide - two"),
                                  Viewer::Timeout);
        // pageAddress takes the page set's folder as its second argument when it is not the
        // manual's. "Second.guide" is converted into "Second_HTML".
        QCOMPARE(viewer.window->currentAddress(),
                 viewer.pageAddress(QStringLiteral("0002.html"), QStringLiteral("Second_HTML")));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 2\\2"));
    }

    // Sends drops that must be ignored, then two that must open a guide. All the refused ones are
    // sent first and share one wait, after which the welcome page must still be there.
    void drop_opensGuideFilesOnly()
    {
        Viewer viewer;
        viewer.start();
        const QString welcome = viewer.window->currentAddress();
        const QString notes = viewer.writeFile(QStringLiteral("drops/notes.txt"), "Just some notes.\r\n");
        // This file has no extension and begins with "@node" instead of "@database". That is not
        // enough to count as a guide, although it holds a node. The README further down differs in
        // exactly this point.
        const QString bare = viewer.writeFile(QStringLiteral("drops/NOTES"), "@node main\r\n@endnode\r\n");
        const QString guide = viewer.writeFile(QStringLiteral("drops/Manual.GUIDE"), manualGuide());
        const auto drop = dropFiles;
        QWidget* view = viewer.viewInput();

        // The first file of a drop decides. Here the notes come first and nothing opens, even
        // though a guide follows. Further down the same two files in the other order open the
        // guide.
        drop(viewer.window.get(), { QUrl::fromLocalFile(notes), QUrl::fromLocalFile(guide) });
        drop(view, { QUrl::fromLocalFile(notes) });
        drop(view, { QUrl::fromLocalFile(bare) });
        drop(view, { QUrl::fromLocalFile(viewer.rootPath(QStringLiteral("drops/missing"))) });
        // A named pipe would hold the window while it waited for a writer.
        const QByteArray pipe = QFile::encodeName(viewer.rootPath(QStringLiteral("drops/pipe")));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        drop(view, { QUrl::fromLocalFile(QFile::decodeName(pipe)) });
        QTest::qWait(300);
        QVERIFY(viewer.statusField(0).isEmpty());
        QCOMPARE(viewer.window->currentAddress(), welcome);

        drop(view, { QUrl::fromLocalFile(guide), QUrl::fromLocalFile(notes) });
        QTRY_COMPARE_WITH_TIMEOUT(viewer.statusField(0), QStringLiteral("AmigaGuide File: Manual.GUIDE"),
                                  Viewer::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Manual.GUIDE - main"),
                                  Viewer::Timeout);
        // The extension is recognised in capitals, but the page set's name loses just a lower-case
        // ".guide": "Manual.guide" becomes "Manual_HTML", while "Manual.GUIDE" becomes
        // "Manual.GUIDE_HTML".
        QCOMPARE(viewer.window->currentAddress(),
                 viewer.pageAddress(QStringLiteral("0001.html"), QStringLiteral("Manual.GUIDE_HTML")));

        // Without a guide's extension, a file that starts like a guide opens all the same.
        const QString named
            = viewer.writeFile(QStringLiteral("drops/README"),
                               "@DATABASE Readme\r\n@node main \"Read me\"\r\nText.\r\n@endnode\r\n");
        drop(view, { QUrl::fromLocalFile(named) });
        // The file is accepted by its first word, "@DATABASE", whatever its case. The title and
        // the status field then use the plain file name, as there is no extension to show.
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("README - main"),
                                  Viewer::Timeout);
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: README"));
        QVERIFY(viewer.desktop.fileRequests.isEmpty());
    }

    // Opens a file three times through the dialog: cancelled, with a good guide, and with a file
    // that is not a guide. Only the good one may replace what is shown, and it then starts with an
    // empty history.
    void openFile_usesDialogAndNewGuideEmptiesHistory()
    {
        Viewer viewer;
        startOnManual(viewer);
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0002.html"), QStringLiteral("Manual.guide - two"));

        viewer.click(QStringLiteral("openAction"));
        // No answer has been prepared for the dialog, so it counts as cancelled. The wait makes
        // sure that no conversion is still under way when the unchanged state is compared.
        QVERIFY(viewer.waitForConversion());
        QCOMPARE(viewer.desktop.fileRequests.size(), 1);
        QCOMPARE(viewer.desktop.fileRequests[0].title,
                 QStringLiteral("Load Amiga .guide file (including PowerPacker and XPK)"));
        // The dialog starts in the folder of the guide opened last, here the one that was given on
        // the command line.
        QCOMPARE(viewer.desktop.fileRequests[0].startFolder, viewer.rootPath(QStringLiteral("my guides/")));
        QCOMPARE(viewer.desktop.fileRequests[0].filter,
                 QStringLiteral("AmigaGuide File (*.guide *.pp *.xpk);;All files (*)"));
        // Cancelled: the guide stays as it was.
        QCOMPARE(viewer.history().HistoryIndex(), 1);
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: Manual.guide"));

        const QString other = viewer.writeFile(QStringLiteral("other/Short.guide"),
                                               "@node main \"Only\"\r\nOne page.\r\n@endnode\r\n");
        viewer.desktop.fileAnswers = { other };
        viewer.action(QStringLiteral("openAction"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Short.guide - main"),
                                  Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(),
                 viewer.pageAddress(QStringLiteral("0001.html"), QStringLiteral("Short_HTML")));
        // The two visits of the manual are gone from both records. The history starts again at
        // index 0, and its window holds the one line of the new guide.
        QCOMPARE(viewer.history().HistoryIndex(), 0);
        QCOMPARE(viewer.window->historyWindow()->lines(),
                 QStringList({ QStringLiteral("Short.guide - main|0001.html") }));
        // A guide with a single page is first and last at once, so both Browse buttons are
        // disabled.
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\1"));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseForwardAction")));

        // The name ends in ".guide", so the file passes by its extension; it is the content that
        // makes the conversion refuse it. One message is shown, and the guide before it stays in
        // place.
        const QString notAGuide
            = viewer.writeFile(QStringLiteral("other/notes.guide"), "Just some text.\r\n");
        viewer.desktop.fileAnswers = { notAGuide };
        viewer.action(QStringLiteral("openAction"))->trigger();
        QVERIFY(viewer.waitForConversion());
        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: Short.guide"));
    }

    // Follows a search from the typed word to the marked line: Return starts it, the results
    // arrive as a page of their own, and a click on a hit opens the guide page. At the end a newly
    // opened guide has to clear the hits, since they point into the pages of the old one.
    void search_returnInBoxShowsResultsAsOnePage()
    {
        Viewer viewer;
        startOnManual(viewer);
        goToSecondPage(viewer);
        auto* box = viewer.child<QLineEdit>(QStringLiteral("searchBox"));
        const shell::SearchExportActions& actions = viewer.window->searchExportActions();

        // Return belongs to the control that has the focus: in the web view it does not search.
        box->setText(QStringLiteral("  PAGE "));
        viewer.window->activateWindow();
        viewer.window->webView()->setFocus();
        QTest::keyClick(viewer.viewInput(), Qt::Key_Return);
        // A null term means that no search has run yet. The key went to the web view, so neither
        // the term nor the shown page may change.
        QVERIFY(actions.lastSearchTerm().isNull());
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0002.html")));

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // Without Exact the typed text is trimmed and put into lower case, so "  PAGE " is
        // searched for as "page".
        QCOMPARE(actions.lastSearchTerm(), QStringLiteral("page"));
        const QString searchPage = viewer.workFolder() + QStringLiteral("Tessarine_search.html");
        const QString address = QStringLiteral("file://") + searchPage;
        QCOMPARE(viewer.window->currentAddress(), address);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.history().addressPart(viewer.history().HistoryIndex()), address,
                                  Viewer::Timeout);
        QCOMPARE(viewer.window->windowTitle(), QStringLiteral("Search results..."));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1/1"));
        QCOMPARE(viewer.statusField(1), QStringLiteral("HTML >> ") + address);
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseForwardAction")));
        QCOMPARE(viewer.history().HistoryIndex(), 2);
        // The results page is an entry of the history, so that Retrace works from it: index 2
        // after two guide pages. The history window lists pages of the guide alone and stays at
        // two lines.
        QCOMPARE(viewer.window->historyWindow()->lines().size(), 2);
        QVERIFY(viewer.desktop.messages.isEmpty());

        // One line on each node page, and the main page's link line, holds "page".
        QCOMPARE(actions.searchHits().count(), 5);
        QCOMPARE(viewer.evaluate(QStringLiteral("document.querySelectorAll('a').length")).toInt(), 5);
        QVERIFY(viewer.evaluate(QStringLiteral("document.body.innerText"))
                    .toString()
                    .startsWith(QStringLiteral("Searched for: 'page' - 5 hits in ")));

        // A hit leads to its page, which arrives as any page does.
        viewer.evaluate(QStringLiteral("document.querySelectorAll('a')[3].click(); true"));
        // The hits follow the order of the pages. The main page has two (0 and 1), page 2 has one
        // (2), so the link with index 3 leads to page 3.
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 3\\4"));
        QCOMPARE(viewer.window->historyWindow()->lines().size(), 3);

        // The hit's line is marked in its page.
        QTRY_COMPARE_WITH_TIMEOUT(
            viewer.evaluate(QStringLiteral("document.querySelectorAll('mark.tessarine-hit').length")).toInt(),
            1, Viewer::Timeout);

        // A new guide takes the old hits away.
        viewer.window->openGuideFromCommandLine(viewer.rootPath(QStringLiteral("my guides/Manual.guide")));
        // Even opening the same guide again writes its pages anew, so the hits have to go then as
        // well. The wait is needed because they are compared after the run.
        QVERIFY(viewer.waitForConversion());
        QCOMPARE(actions.searchHits().count(), 0);
    }

    void search_withoutHitsLeavesPageAsItWas_data()
    {
        // The column term is what the search makes of the typed text, and it is also what the
        // message shows. byButton chooses between the Search button and Return in the box, so that
        // both ways are covered.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QString>("term");
        // Exact keeps the case: the pages only hold "manual".
        QTest::newRow("exact word") << QStringLiteral("Manual") << true << true << QStringLiteral(" Manual ");
        // Without Exact the blank in front is cut off and the capital becomes small: " Nowhere" is
        // searched for as "nowhere".
        QTest::newRow("missing word")
            << QStringLiteral(" Nowhere") << false << false << QStringLiteral("nowhere");
        // A box with blanks in it is not an empty box. The search does run and reports that it
        // found nothing, with an empty word at the end of the message, whereas a box without any
        // text starts no search at all.
        QTest::newRow("only blanks") << QStringLiteral("   ") << false << true << QString();
    }
    // Tries the empty box first by both ways, then the row's text by one of them. A search without
    // hits may show its message and nothing else: the page, the title, the counter, the buttons
    // and the history have to stay as they were.
    void search_withoutHitsLeavesPageAsItWas()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exact);
        QFETCH(bool, byButton);
        QFETCH(QString, term);
        Viewer viewer;
        startOnManual(viewer);
        goToSecondPage(viewer);
        auto* box = viewer.child<QLineEdit>(QStringLiteral("searchBox"));
        viewer.child<QCheckBox>(QStringLiteral("exactBox"))->setChecked(exact);

        // An empty box searches neither way.
        viewer.click(QStringLiteral("searchAction"));
        viewer.window->activateWindow();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(viewer.window->searchExportActions().lastSearchTerm().isNull());

        box->setText(typed);
        if (byButton) {
            viewer.click(QStringLiteral("searchAction"));
        } else {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(viewer.window->searchExportActions().lastSearchTerm(), term);
        // Exactly one message, although the search was started three times in all. The two
        // attempts with the empty box must have shown none.
        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Info"));
        QCOMPARE(viewer.desktop.messages[0].text, QStringLiteral("No hits for the word: ") + term);
        QTest::qWait(300);
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0002.html")));
        QCOMPARE(viewer.window->windowTitle(), QStringLiteral("Manual.guide - two"));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 2\\4"));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseForwardAction")));
        QCOMPARE(viewer.history().HistoryIndex(), 1);
        // A results page is written when there are hits and not before, so a failed search leaves
        // no file behind.
        QVERIFY(!QFileInfo::exists(viewer.workFolder() + QStringLiteral("Tessarine_search.html")));
    }

    // What the search finds is what the reader sees, and each hit opens its page at its line with the
    // matches marked, button labels included.
    void searchHit_opensItsPageWithTheMatchesMarked_data()
    {
        // hits counts the matching lines, link is the zero-based result to click, and marked lists
        // the marked pieces of the opened page, joined by bars. One line can be one hit and still
        // hold several marks. farDown tells whether the page has to scroll to show the hit.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("farDown");
        // The button's script says "window.location": markup is not text.
        QTest::newRow("plain") << QStringLiteral("window") << false << 1 << 0 << QStringLiteral("0001.html")
                               << QStringLiteral("Window|window") << false;
        // The line reads "The Window, a window." With Exact the capital one is left out, so a
        // single mark remains where the row above has two.
        QTest::newRow("exact keeps case") << QStringLiteral("window") << true << 1 << 0
                                          << QStringLiteral("0001.html") << QStringLiteral("window") << false;
        // Two lines hold "Disk" as a word: the link's label on the main page and the line "(Disk)
        // and Disk: every Disk counts." Link 1 is the second of them, and its three matches are
        // all marked, since a bracket or a colon beside the word does not hide it.
        QTest::newRow("exact beside punctuation")
            << QStringLiteral("Disk") << true << 2 << 1 << QStringLiteral("0002.html")
            << QStringLiteral("Disk|Disk|Disk") << false;
        QTest::newRow("exact lower case") << QStringLiteral("disk") << true << 1 << 0
                                          << QStringLiteral("0002.html") << QStringLiteral("disk") << false;
        // The words stand in the label of a button, not in running text. They have to be found,
        // and the button itself is then what gets marked.
        QTest::newRow("words of a button label")
            << QStringLiteral("disk tools") << false << 1 << 0 << QStringLiteral("0001.html")
            << QStringLiteral("Disk Tools") << false;
        // The word occurs only in the script behind the button, so there must be no hit. The
        // columns for the page and the marks are not used in this row.
        QTest::newRow("markup never")
            << QStringLiteral("location") << false << 0 << 0 << QString() << QString() << false;
        QTest::newRow("far down the page") << QStringLiteral("needle") << false << 1 << 0
                                           << QStringLiteral("0002.html") << QStringLiteral("needle") << true;
    }
    void searchHit_opensItsPageWithTheMatchesMarked()
    {
        // The guide is written afresh for each row, with plain line feeds instead of the carriage
        // returns of the other fixtures. Its lines are chosen so that the rows above can count on
        // them; a changed line can change the hits, the link index and the marks.
        QFETCH(QString, typed);
        QFETCH(bool, exact);
        QFETCH(int, hits);
        QFETCH(int, link);
        QFETCH(QString, page);
        QFETCH(QString, marked);
        QFETCH(bool, farDown);
        QByteArray guideText
            = "@database Find.guide\n@node main \"Find\"\nThe Window, a window.\n"
              "See the @{\"Disk Tools\" link tools} page.\n@endnode\n"
              "@node tools \"Disk Tools\"\nTools for the disk.\n(Disk) and Disk: every Disk counts.\n";
        // The filler pushes the last line far below the window, so that showing it needs a scroll.
        // The other rows find their hits near the top, where the page must not move.
        for (int line = 0; line < 200; ++line)
            guideText += "Filler line.\n";
        guideText += "Far down: the needle.\n@endnode\n";
        Viewer viewer;
        viewer.start({ viewer.writeFile(QStringLiteral("my guides/Find.guide"), guideText) });
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Find.guide - main"),
                                  Viewer::Timeout);

        viewer.child<QLineEdit>(QStringLiteral("searchBox"))->setText(typed);
        viewer.child<QCheckBox>(QStringLiteral("exactBox"))->setChecked(exact);
        viewer.click(QStringLiteral("searchAction"));
        QCOMPARE(viewer.window->searchExportActions().searchHits().count(), hits);
        // A search without hits opens no page, so everything after this point would wait in vain.
        // The single message is all there is to check.
        if (hits == 0) {
            QCOMPARE(viewer.desktop.messages.size(), 1);
            QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Info"));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Search results..."),
                                  Viewer::Timeout);
        // The spy has to be in place before the click, or a quick signal could be missed. It fires
        // when the marks are set, which is later than the arrival of the page, so the marks can be
        // read after it.
        QSignalSpy shown(viewer.window->hitHighlighter(), &shell::HitHighlighter::hitShown);
        viewer.evaluate(QStringLiteral("document.querySelectorAll('a')[%1].click(); true").arg(link));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(page, QStringLiteral("Find_HTML")));
        // The signal carries the number of marks. The expected number is the count of bars plus
        // one: "Disk|Disk|Disk" holds two bars and so stands for three marks.
        QCOMPARE(shown[0][0].toInt(), static_cast<int>(marked.count(u'|')) + 1);
        // A marked button has its label in value and marked text has it in textContent, so the
        // script takes whichever there is. Fixed blanks are turned into plain ones, because the
        // label "Disk Tools" is compared with a plain blank.
        QCOMPARE(viewer
                     .evaluate(QStringLiteral(
                         "Array.from(document.querySelectorAll('.tessarine-hit'))"
                         ".map(e => (e.value || e.textContent).replace(/\\u00a0/g, ' ')).join('|')"))
                     .toString(),
                 marked);
        // Dark on amber, not yellow on the beige page; no button gradient drawn over the amber.
        QCOMPARE(
            viewer
                .evaluate(QStringLiteral("(s => s.backgroundColor + ' ' + s.color + ' ' + s.backgroundImage)"
                                         "(getComputedStyle(document.querySelector('.tessarine-hit')))"))
                .toString(),
            QStringLiteral("rgb(255, 201, 64) rgb(0, 0, 0) none"));
        // The first mark has to lie wholly inside the visible part, neither above its top nor
        // below its bottom edge. Checking the scroll position alone would not show that the hit
        // can be seen.
        const QString inView
            = QStringLiteral("(r => r.top >= 0 && r.bottom <= window.innerHeight)"
                             "(document.querySelector('.tessarine-hit').getBoundingClientRect())");
        QVERIFY(viewer.evaluate(inView).toBool());
        QCOMPARE(viewer.evaluate(QStringLiteral("window.scrollY > 0")).toBool(), farDown);
        // The history has to hold the address of the page without the line of the hit, so that
        // Retrace and the page counter treat it as any other visit.
        QCOMPARE(viewer.history().addressPart(viewer.history().HistoryIndex()),
                 viewer.pageAddress(page, QStringLiteral("Find_HTML")));
    }

    void export_writesTextFileAndOpensIt_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    // Runs the export once with Yes and once with No. After No there may be neither a file nor a
    // message; after Yes the file, the message and the opened address have to agree with each
    // other.
    void export_writesTextFileAndOpensIt()
    {
        QFETCH(bool, answerYes);
        Viewer viewer;
        startOnManual(viewer);
        viewer.desktop.answerYes = answerYes;
        viewer.action(QStringLiteral("saveTextAction"))->trigger();

        QCOMPARE(viewer.desktop.questions.size(), 1);
        QCOMPARE(viewer.desktop.questions[0].title, QStringLiteral("Question"));
        QCOMPARE(viewer.desktop.questions[0].text, QStringLiteral("Do you want to export to text?"));
        // The text file is placed among the converted pages and named after the guide, with ".txt"
        // added to the full name.
        const QString exportFile = viewer.pageSetFolder() + QStringLiteral("/Manual.guide.txt");
        if (!answerYes) {
            QVERIFY(!QFileInfo::exists(exportFile));
            QVERIFY(viewer.desktop.messages.isEmpty());
            QVERIFY(viewer.desktop.opened.isEmpty());
            return;
        }
        QFile file(exportFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("Main page of the manual.\r\n"));
        QVERIFY(text.endsWith("\r\n\r\n% Exported with Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr "
                              "2017) from: Manual.guide %\r\n"));
        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("File exported!"));
        // The size in the message is compared with the bytes that can really be read from the
        // file, so the file has to be completely written before the message is shown.
        QCOMPARE(viewer.desktop.messages[0].text,
                 QStringLiteral("Manual.guide.txt was created: %1 bytes\n\nSaved in: %2/")
                     .arg(text.size())
                     .arg(viewer.pageSetFolder()));
        QCOMPARE(viewer.desktop.opened, QList<QUrl>({ QUrl::fromLocalFile(exportFile) }));
        // The page shown stays.
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0001.html")));
    }

    void print_cancelledOrAnsweredNoWritesNothing_data()
    {
        QTest::addColumn<bool>("chooseWholeGuide");
        QTest::newRow("what to print: cancelled") << false;
        QTest::newRow("export: No") << true;
    }
    // Covers the two places where the user can step back from printing: the question of what to
    // print and the question before the export. Neither may leave a text file, a print page or a
    // print request behind.
    void print_cancelledOrAnsweredNoWritesNothing()
    {
        QFETCH(bool, chooseWholeGuide);
        Viewer viewer;
        startOnManual(viewer);
        viewer.desktop.answerYes = false;
        // An empty optional stands for the cancelled choice. With the whole guide chosen, it is
        // answerYes = false that stops the work one step later.
        viewer.desktop.printScope
            = chooseWholeGuide ? std::optional(shell::PrintScope::WholeGuide) : std::nullopt;
        viewer.action(QStringLiteral("printAction"))->trigger();
        QCOMPARE(viewer.desktop.printScopeRequests, 1);
        if (chooseWholeGuide) {
            QCOMPARE(viewer.desktop.questions.size(), 1);
            QCOMPARE(viewer.desktop.questions[0].text,
                     QStringLiteral("Do you want to export to text and print?"));
            // Saying No to the export is answered with a message, while cancelling the first
            // choice is silent. The two ways out differ for the user, although both print nothing.
            QCOMPARE(viewer.desktop.messages.size(), 1);
            QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Information"));
        } else {
            QVERIFY(viewer.desktop.questions.isEmpty());
            QVERIFY(viewer.desktop.messages.isEmpty());
        }
        // A print page would ask for the print dialog only after it had loaded, so the count of
        // requests means something only after a pause.
        QTest::qWait(300);
        QCOMPARE(viewer.desktop.printRequests, 0);
        QVERIFY(!QFileInfo::exists(viewer.pageSetFolder() + QStringLiteral("/Manual.guide.txt")));
        QVERIFY(!QFileInfo::exists(viewer.workFolder() + QStringLiteral("Manual_HTML")));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseForwardAction")));
    }

    // Printing goes through the web engine's own PDF output: the text stays text, and the file stays
    // small. The whole guide is printed from its print page, the current page as it is shown.
    void print_writesPdfThatKeepsItsText_data()
    {
        QTest::addColumn<bool>("wholeGuide");
        QTest::newRow("whole guide") << true;
        QTest::newRow("current page") << false;
    }
    void print_writesPdfThatKeepsItsText()
    {
        QFETCH(bool, wholeGuide);
        // The tool reads the text back out of the PDF, which shows that the pages were not printed
        // as pictures. Without it the test fails at once with a hint instead of skipping.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(),
                 "pdftotext (Debian package poppler-utils) is needed; scripts/setup.sh installs it");
        Viewer viewer;
        startOnManual(viewer);
        goToSecondPage(viewer);
        const QString pdf = viewer.rootPath(QStringLiteral("printed.pdf"));
        viewer.desktop.printFile = pdf;
        viewer.desktop.printScope
            = wholeGuide ? shell::PrintScope::WholeGuide : shell::PrintScope::CurrentPage;
        // Set up before the command, because printing ends at some later time and reports its
        // result and file name only through this signal.
        QSignalSpy printed(viewer.window.get(), &shell::MainWindow::printFinished);

        viewer.action(QStringLiteral("printAction"))->trigger();
        QVERIFY(viewer.desktop.messages.isEmpty());
        const QString printPage = viewer.workFolder() + QStringLiteral("Manual_HTML/Tessarine_print.html");
        if (wholeGuide) {
            QCOMPARE(viewer.desktop.questions.size(), 1);
            QVERIFY(QFileInfo::exists(viewer.pageSetFolder() + QStringLiteral("/Manual.guide.txt")));
            // Under the work folder, though the pages are kept next to the program.
            QFile page(printPage);
            QVERIFY(page.open(QIODevice::ReadOnly));
            // The page carries its own print command, which runs when it has loaded. That is why
            // the print request is waited for further down instead of being expected right after
            // the click.
            QVERIFY(page.readAll().startsWith(
                "<html>\r\n<head>\r\n</head>\r\n<body onload='javascript:window.print();'>\r\n<pre>\r\n"));
            const QString address = QStringLiteral("file://") + printPage;
            QCOMPARE(viewer.window->currentAddress(), address);
            QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
            QVERIFY(!viewer.isEnabled(QStringLiteral("browseForwardAction")));
            QTRY_COMPARE_WITH_TIMEOUT(viewer.history().addressPart(viewer.history().HistoryIndex()), address,
                                      Viewer::Timeout);
            QCOMPARE(viewer.counter(), QStringLiteral("Page: 1/1"));
            // As with the search results, the print page is recorded for Retrace but does not
            // appear in the history window, which still lists the two guide pages.
            QCOMPARE(viewer.window->historyWindow()->lines().size(), 2);
        } else {
            QVERIFY(viewer.desktop.questions.isEmpty());
            QVERIFY(!QFileInfo::exists(printPage));
            QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0002.html")));
        }

        // The whole guide's print page asks for the print dialog when it has loaded.
        QTRY_COMPARE_WITH_TIMEOUT(viewer.desktop.printRequests, 1, Viewer::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 1, Viewer::Timeout);
        // The signal's first argument tells whether the file was written, the second is its path.
        // The PDF may be read only after this, since it is written in the background.
        QCOMPARE(printed[0][0].toBool(), true);
        QCOMPARE(printed[0][1].toString(), pdf);
        auto* progress = viewer.window->findChild<QProgressDialog*>(QStringLiteral("printProgress"));
        QVERIFY(progress != nullptr);
        QCOMPARE(progress->labelText(), QStringLiteral("Printing to printed.pdf..."));
        QVERIFY(progress->isHidden());

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        // The limit of one mebibyte is generous for four short pages of text. Pages printed as
        // pictures would be the likely way to go beyond it.
        QVERIFY2(file.size() < 1024 * 1024, qPrintable(QString::number(file.size())));
        QProcess text;
        text.start(pdftotext, { pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(Viewer::Timeout));
        const QString printedText = QString::fromUtf8(text.readAllStandardOutput());
        // Page 2 was on show, so its text has to be there in both rows. The text of page 4 tells
        // them apart: it is in the print of the whole guide and missing from that of the current
        // page.
        QVERIFY2(printedText.contains(QStringLiteral("Second page.")), qPrintable(printedText));
        QCOMPARE(printedText.contains(QStringLiteral("Fourth page.")), wholeGuide);
    }

    // Puts a plain file where the folder for the pages should go, so that the conversion cannot
    // write its result. The error has to be told once, with its reason, and no page may be shown
    // or recorded.
    void writeFailure_isToldOnceAndNoPageIsShown()
    {
        Viewer viewer;
        viewer.writeFile(QStringLiteral("program folder/Manual_HTML"), "a file where the pages go");
        const QString guide = viewer.writeFile(QStringLiteral("my guides/Manual.guide"), manualGuide());
        viewer.start({ guide });
        QVERIFY(viewer.waitForConversion());

        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Error!"));
        QCOMPARE(viewer.desktop.messages[0].text,
                 QStringLiteral("The pages of this guide could not be written:\n") + viewer.pageSetFolder()
                     + QStringLiteral("\na file of that name is in the way"));
        QVERIFY(viewer.window->userInterface().progressWindow().isHidden());
        QTest::qWait(200);
        // A guide on the command line takes the place of the welcome page, and this guide has no
        // pages to show. The view is therefore still on its blank starting page.
        QCOMPARE(viewer.window->currentAddress(), QStringLiteral("about:blank"));
        QVERIFY(viewer.history().entries().isEmpty());
    }

    void packedGuide_opensUnpackedCopy_data()
    {
        QTest::addColumn<QString>("packedName");
        QTest::addColumn<bool>("powerPacker");
        QTest::addColumn<bool>("byDrop");
        QTest::addColumn<QString>("unpackedName");
        QTest::addColumn<QString>("progressLabel");
        // The two ways of unpacking name the copy differently. PowerPacker keeps the case, so
        // "Tool.guide.pp" becomes "Tool_unpacked.guide"; XPK puts it into lower case, so
        // "Manual.guide.xpk" becomes "manual_unpacked.guide".
        QTest::newRow("PowerPacker, command line")
            << QStringLiteral("Tool.guide.pp") << true << false << QStringLiteral("Tool_unpacked.guide")
            << QStringLiteral("Loading Powerpacker compressed [PP20]");
        QTest::newRow("XPK, dropped")
            << QStringLiteral("Manual.guide.xpk") << false << true << QStringLiteral("manual_unpacked.guide")
            << QStringLiteral("Loading / Verifying XPK compressed [RLEN]");
    }
    void packedGuide_opensUnpackedCopy()
    {
#ifndef TESSARINE_HAVE_UNPACK
        QSKIP("built without unpacking");
#else
        QFETCH(QString, packedName);
        QFETCH(bool, powerPacker);
        QFETCH(bool, byDrop);
        QFETCH(QString, unpackedName);
        QFETCH(QString, progressLabel);
        const std::string raw = manualGuide().toStdString();
        // Packs the same guide in the format of the row, so the unpacked file can later be
        // compared with the fixture byte for byte.
        const QByteArray packed = QByteArray::fromStdString(
            powerPacker ? testing::packPowerPacker(raw) : testing::packXpk(raw, testing::XpkMethod::Rlen));
        Viewer viewer;
        const QString path = viewer.writeFile(QStringLiteral("packed guides/") + packedName, packed);
        if (byDrop) {
            viewer.start();
            dropFiles(viewer.window.get(), { QUrl::fromLocalFile(path) });
        } else {
            viewer.start({ path });
        }

        // The pages are named after the unpacked copy, not after the packed file:
        // "Tool_unpacked.guide" is shown from "Tool_unpacked_HTML". The name is copied first
        // because remove changes the string it is called on.
        const QString pageSet
            = QString(unpackedName).remove(QStringLiteral(".guide")) + QStringLiteral("_HTML");
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), unpackedName + QStringLiteral(" - main"),
                                  Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0001.html"), pageSet));
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: ") + unpackedName);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        // A guide named at launch has mostly converted before the window is up, and then no
        // progress is shown for it at all.
        if (byDrop)
            QCOMPARE(viewer.window->userInterface().progressWindow().label(), progressLabel);
        QVERIFY(viewer.desktop.messages.isEmpty());
        // These formats are unpacked by the program itself, so the log window of the emulator must
        // not appear.
        QVERIFY(viewer.window->unpackLogWindow()->isHidden());

        QFile unpacked(viewer.rootPath(QStringLiteral("packed guides/") + unpackedName));
        QVERIFY(unpacked.open(QIODevice::ReadOnly));
        // The copy lies next to the packed file and has to hold exactly the original bytes. The
        // packed file itself must not be changed, which the comparison after this one shows.
        QCOMPARE(unpacked.readAll(), manualGuide());
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), packed);
#endif
    }

    // The emulator hand-off for an XPK packer only the emulated machine knows. The stand-in emulator
    // of the unpack tests unpacks the file and writes its log; the hand-off hands the copy back to the
    // run, which converts it once.
    void xpkEmulatorHandOff_showsLogWindowAndConvertsOnce()
    {
#ifndef TESSARINE_HAVE_UNPACK
        QSKIP("built without unpacking");
#else
        Viewer viewer;
        const QString kickstart = viewer.writeFile(QStringLiteral("roms/kick 1.3.rom"), "not really a ROM");
        const QString emulator = QStringLiteral(STAND_IN_EMULATOR);
        // The emulator and the Kickstart file are known to the program only through its
        // configuration, which is read at start-up. It therefore has to be written before
        // viewer.start().
        viewer.writeFile(QStringLiteral("program folder/Tessarine.ini"),
                         "[Configuration]\r\nWinUAE.exe Path = " + emulator.toUtf8()
                             + "\r\nKickstart .ROM file = " + kickstart.toUtf8() + "\r\n");
        // The container is well formed but names a packer "TEST" that the program cannot unpack
        // itself. This is what sends the file on to the emulator.
        const QString path
            = viewer.writeFile(QStringLiteral("packed guides/Tool.guide.xpk"),
                               QByteArray::fromStdString(testing::xpkContainerWithUnknownPacker(
                                   "TEST", manualGuide().toStdString())));

        // What the callback sees while the message is on show. The values are stored here and
        // compared after the run, and seen is checked first, so the others count only if the
        // callback really met its message.
        struct DuringWait {
            bool seen = false;
            bool visible = false;
            QString title;
            QSize size;
            QRect listGeometry;
            int centreDistance = -1;
            QStringList lines;
            bool closed = true;
            int fileRequests = -1;
        } during;
        // Runs in the middle of the conversion, while the message is open. A failed check in here
        // would leave just this function and not the test, so it only records. It holds references
        // to local variables, which stay alive because the run is waited for below.
        viewer.desktop.whileMessageShown = [&](const RecordingDesktop::Message& message) {
            // Other messages are let through without recording, since the log window is expected
            // to be open at this one.
            if (message.text != QStringLiteral("Click OK to load unpacked guide!"))
                return;
            shell::UnpackLogWindow* log = viewer.window->unpackLogWindow();
            during.seen = true;
            during.visible = log->isVisible();
            during.title = log->windowTitle();
            during.size = log->size();
            during.listGeometry = log->list()->geometry();
            // The sum of the horizontal and vertical distance between the two centres. A
            // difference of up to 2 is accepted later, because halving odd sizes can move each
            // centre by a pixel.
            during.centreDistance
                = (log->frameGeometry().center() - viewer.window->frameGeometry().center()).manhattanLength();
            during.lines = log->lines();
            // The main window's commands are swallowed while the log is open, the window stays.
            QTest::mouseClick(viewer.button(QStringLiteral("openAction")), Qt::LeftButton);
            // The click on Open File must not have reached the dialog, so this has to be 0. It is
            // taken here, during the wait, and the list is looked at once more after the run in
            // case the click was merely delayed.
            during.fileRequests = static_cast<int>(viewer.desktop.fileRequests.size());
            // close() returns false when the window refuses. The window has to stay, since the
            // running conversion still needs it.
            during.closed = viewer.window->close();
        };
        // Started without a guide and given the file afterwards, so that the main window is
        // already on the screen. The log window can then be measured against its centre.
        viewer.start();
        viewer.window->openGuideFromCommandLine(path);
        QVERIFY(viewer.waitForConversion());

        QVERIFY(during.seen);
        QVERIFY(during.visible);
        QCOMPARE(during.title, QStringLiteral("XPK Unpack log"));
        QCOMPARE(during.size, QSize(450, 400));
        QCOMPARE(during.listGeometry, QRect(0, 0, 450, 400));
        QVERIFY2(during.centreDistance <= 2, qPrintable(QString::number(during.centreDistance)));
        QVERIFY(during.lines.size() > 10);
        // The first four lines come from the program before the emulator starts. The lines looked
        // for after them come from further on in the run, and the last one has to be the shutdown.
        QCOMPARE(during.lines.mid(0, 4),
                 QStringList({ QStringLiteral("Starting WinUAE for unpacking ''XPK TEST'' file..."),
                               QStringLiteral("Unpacking Filename: Tool.guide.xpk"),
                               QStringLiteral("Using WinUAE: ") + emulator,
                               QStringLiteral(":: - This window will close in 12 seconds, either unpack was "
                                              "successfull or not! - ::") }));
        QVERIFY(during.lines.contains(QStringLiteral("Unpack attempt done!")));
        QVERIFY(during.lines.contains(QStringLiteral("xup: done")));
        QCOMPARE(during.lines.last(), QStringLiteral("Shutting down WinUAE..."));
        QCOMPARE(during.fileRequests, 0);
        QVERIFY(!during.closed);

        // The name is in lower case, as with any unpacked XPK file: "Tool.guide.xpk" gives
        // "tool_unpacked.guide".
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("tool_unpacked.guide - main"),
                                  Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(),
                 viewer.pageAddress(QStringLiteral("0001.html"), QStringLiteral("tool_unpacked_HTML")));
        QVERIFY(viewer.window->isVisible());
        QVERIFY(viewer.window->unpackLogWindow()->isHidden());
        QCOMPARE(viewer.desktop.messages.size(), 1);
        QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Info"));
        QCOMPARE(viewer.window->userInterface().progressWindow().label(),
                 QStringLiteral("Loading / Verifying XPK compressed [TEST]"));
        // One page shown and recorded.
        QCOMPARE(viewer.history().entries(),
                 QStringList(
                     { viewer.pageAddress(QStringLiteral("0001.html"), QStringLiteral("tool_unpacked_HTML"))
                       + u'|' }));
        QCOMPARE(viewer.window->historyWindow()->lines(),
                 QStringList({ QStringLiteral("tool_unpacked.guide - main|0001.html") }));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\4"));
        QVERIFY(QFileInfo::exists(viewer.workFolder()));

        // The swallowed commands stay swallowed; the window's own work goes on.
        QTest::qWait(300);
        QVERIFY(viewer.desktop.fileRequests.isEmpty());
        // The same kind of command that was swallowed during the wait has to work again now, which
        // shows that the block was lifted with the log window.
        viewer.click(QStringLiteral("browseForwardAction"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("tool_unpacked.guide - two"),
                                  Viewer::Timeout);
#endif
    }

    // Selects the whole page and copies it with the program's own Copy command. Each step in the
    // page is waited for, because the page runs in a process of its own and answers later than the
    // window.
    void copy_putsPageSelectionOnClipboard()
    {
        Viewer viewer;
        startOnManual(viewer);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("document.readyState")).toString(),
                                  QStringLiteral("complete"), Viewer::Timeout);
        // Emptied first, so that text left over from an earlier copy cannot satisfy the check at
        // the end.
        QGuiApplication::clipboard()->clear();
        // The view copies from the page the user clicked into. The click reaches the page on its own
        // way, so the selection is made once the page has seen it.
        viewer.evaluate(QStringLiteral("window.clicked = false; document.addEventListener('mouseup', "
                                       "function () { window.clicked = true; }); true"));
        QTest::mouseClick(viewer.viewInput(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("window.clicked")).toBool(), Viewer::Timeout);
        viewer.evaluate(QStringLiteral("window.getSelection().selectAllChildren(document.body); true"));
        // Makes sure that there is something to copy. Without this, an empty selection would show
        // up only as a timeout on the clipboard.
        QVERIFY(!viewer.evaluate(QStringLiteral("window.getSelection().toString()")).toString().isEmpty());
        QCOMPARE(viewer.action(QStringLiteral("copyAction"))->shortcut(), QKeySequence(QKeySequence::Copy));
        viewer.action(QStringLiteral("copyAction"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(
            QGuiApplication::clipboard()->text().contains(QStringLiteral("Main page of the manual.")),
            Viewer::Timeout);
    }

    // Loads a page of its own that tries to leave the guide in several ways: a picture from
    // another folder, a picture and a request from a web server, and scripted jumps. All of these
    // have to fail. Only a real click on the web link may pass, and it goes to the browser, not
    // into the view.
    void webView_showsOnlyLocalPagesAndHandsWebLinksToBrowser()
    {
        Viewer viewer;
        startOnManual(viewer);
        // A server on this machine counts the connections, so a request from the page would be
        // noticed even if the page itself showed nothing of it. No port is given, so the system
        // picks a free one and the address is put together afterwards.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left. Otherwise the count could be too low.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
            }
        });
        const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());

        // The picture and the page outside are real and readable. If they do not show up in the
        // view, it is because the view refused them and not because they were missing.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString outside = viewer.rootPath(QStringLiteral("outside"));
        QDir().mkpath(outside);
        QVERIFY(picture.save(outside + QStringLiteral("/picture.png")));
        viewer.writeFile(QStringLiteral("outside/page.html"),
                         "<html><head><title>Outside</title></head></html>");

        // Written under the name of the search results, in the work folder, so that it is shown
        // the way generated pages are. In the text %1 is the server's address and %2 the outside
        // folder; both are filled in by one call, so a percent sign in the folder's path is not
        // taken for a place to fill.
        const QString page = viewer.workFolder() + QStringLiteral("Tessarine_search.html");
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><head><title>Search results...</title></head><body>"
                                  "<a id='web' href='%1clicked'>web</a>"
                                  "<img id='local' src='file://%2/picture.png'>"
                                  "<img id='remote' src='%1picture.png'>"
                                  "<script>fetch('%1fetch').catch(function () {});</script>"
                                  "</body></html>")
                       .arg(remote, outside)
                       .toUtf8());
        file.close();

        viewer.window->showGeneratedPage(page);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Search results..."),
                                  Viewer::Timeout);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1/1"));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseBackAction")));
        QVERIFY(!viewer.isEnabled(QStringLiteral("browseForwardAction")));
        QCOMPARE(viewer.window->historyWindow()->lines().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("document.readyState")).toString(),
                                  QStringLiteral("complete"), Viewer::Timeout);
        // A picture that did not load has a natural width of 0; the file itself is 8 pixels wide.
        // The page must have finished loading first, or 0 would mean nothing.
        QCOMPARE(viewer.evaluate(QStringLiteral("document.getElementById('local').naturalWidth")).toInt(), 0);

        // Scripts go nowhere: not to a local file outside the guide, not to the web, not even by
        // clicking a web link themselves.
        viewer.evaluate(QStringLiteral("document.getElementById('web').click(); true"));
        viewer.evaluate(QStringLiteral("window.location.href = 'file://%1/page.html'; true").arg(outside));
        viewer.evaluate(QStringLiteral("window.location.href = '%1scripted'; true").arg(remote));
        // The jumps would take a moment to show. After a full second the title and the address
        // have to be the old ones, and nothing may have been handed to the browser.
        QTest::qWait(1000);
        QCOMPARE(viewer.window->windowTitle(), QStringLiteral("Search results..."));
        QVERIFY(viewer.window->currentAddress().endsWith(QStringLiteral("/Tessarine_search.html")));
        QVERIFY(viewer.desktop.opened.isEmpty());

        // The user's click on the web link goes to the browser; the view stays.
        const QVariantMap centre
            = viewer
                  .evaluate(QStringLiteral(
                      "(function () { var r = document.getElementById('web').getBoundingClientRect();"
                      " return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()"))
                  .toMap();
        QWidget* view = viewer.viewInput();
        QTest::mouseClick(
            view, Qt::LeftButton, {},
            QPoint(centre.value(QStringLiteral("x")).toInt(), centre.value(QStringLiteral("y")).toInt()));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.desktop.opened.size(), 1, Viewer::Timeout);
        // The link goes out with its full address. The count of connections stays at 0 even after
        // this, since the view did not fetch anything itself.
        QCOMPARE(viewer.desktop.opened[0], QUrl(remote + QStringLiteral("clicked")));
        QTest::qWait(500);
        QCOMPARE(viewer.window->windowTitle(), QStringLiteral("Search results..."));
        QCOMPARE(connections, 0);

        // Retrace goes back from the search page to the guide.
        viewer.click(QStringLiteral("retraceAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
    }

    // Each row sends one key to the page or to the search box and says whether the command may be
    // triggered. Keys that edit text, Backspace and Home, belong to the box when it has the focus;
    // Ctrl+F reaches its command from there too.
    void keys_reachTheirCommandsOutsideTextFields_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inSearchBox");
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<bool>("triggered");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << false
                                  << QStringLiteral("retraceAction") << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << false
                                   << QStringLiteral("retraceAction") << true;
        QTest::newRow("Backspace in the search box")
            << int(Qt::Key_Backspace) << none << true << QStringLiteral("retraceAction") << false;
        QTest::newRow("Alt+Right") << int(Qt::Key_Right) << int(Qt::AltModifier) << false
                                   << QStringLiteral("forwardAction") << true;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << false << QStringLiteral("contentsAction")
                              << true;
        QTest::newRow("Home in the search box")
            << int(Qt::Key_Home) << none << true << QStringLiteral("contentsAction") << false;
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << ctrl << false << QStringLiteral("indexAction") << true;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << false << QStringLiteral("findAction") << true;
        QTest::newRow("Ctrl+F in the search box")
            << int(Qt::Key_F) << ctrl << true << QStringLiteral("findAction") << true;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << false << QStringLiteral("openAction") << true;
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << false << QStringLiteral("printAction") << true;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << false << QStringLiteral("quitAction") << true;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << false << QStringLiteral("manualAction") << true;
        QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrl << false << QStringLiteral("zoomInAction")
                                   << true;
        // On common keyboards the plus sign needs Shift and shares its key with the equals sign,
        // so Ctrl with the bare key has to zoom in as well.
        QTest::newRow("Ctrl+equals") << int(Qt::Key_Equal) << ctrl << false << QStringLiteral("zoomInAction")
                                     << true;
        QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << false << QStringLiteral("zoomOutAction")
                                    << true;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << false << QStringLiteral("zoomResetAction")
                                << true;
    }
    // Prepares one situation in which all the commands of the table are enabled, sends the key and
    // counts how often the action was triggered. The commands really run, so the questions and
    // dialogs behind them are answered by the recorded desktop.
    void keys_reachTheirCommandsOutsideTextFields()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inSearchBox);
        QFETCH(QString, actionName);
        QFETCH(bool, triggered);
        Viewer viewer;
        startOnManual(viewer);
        // Forward works only after a Retrace.
        goToSecondPage(viewer);
        // The step to page 2 and back gives the history something to go forward to, but it leaves
        // index 0. That suits the Retrace rows too, since the test counts the trigger and not a
        // change of page.
        viewer.click(QStringLiteral("retraceAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0001.html"), ManualTitle);
        waitUntilLoaded(viewer);
        // Print asks first; No keeps the test from printing.
        viewer.desktop.answerYes = false;
        activate(viewer);
        auto* box = viewer.child<QLineEdit>(QStringLiteral("searchBox"));
        // Some text is needed so that an editing key has an effect that can be seen. setText
        // leaves the cursor at the end of "word".
        box->setText(QStringLiteral("word"));
        QWidget* target = inSearchBox ? static_cast<QWidget*>(box) : viewer.viewInput();
        if (inSearchBox)
            box->setFocus();
        else
            viewer.window->webView()->setFocus();
        QSignalSpy spy(viewer.action(actionName), &QAction::triggered);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Exactly one trigger is allowed, so a key that reached the command by two ways would fail
        // here. Where the box keeps the key, its effect is checked next: Backspace turns "word"
        // into "wor", and Home moves the cursor to position 0.
        QCOMPARE(spy.size(), triggered ? 1 : 0);
        // In the search box the key edits the text instead.
        if (inSearchBox && !triggered)
            QVERIFY(box->text() != QStringLiteral("word") || box->cursorPosition() == 0);
    }

    // Uses a guide with a known number of apples and follows the count in the bar while typing,
    // stepping, changing the case setting and turning the page. The counts come back from the page
    // some time later, so each of them is waited for.
    void findBar_countsStepsFollowsPagesAndCloses()
    {
        Viewer viewer;
        // The first page holds "apple" four times when the case does not matter, three in the
        // first line and one in the second, and "Apple" once when it does. The second page holds
        // it once.
        const QString guide
            = viewer.writeFile(QStringLiteral("my guides/Fruit.guide"),
                               "@node main \"Fruit\"\r\napple Apple APPLE\r\nan apple pie\r\n@endnode\r\n"
                               "@node two \"Two\"\r\nOne Apple here.\r\n@endnode\r\n");
        viewer.start({ guide });
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Fruit.guide - main"),
                                  Viewer::Timeout);
        waitUntilLoaded(viewer);
        shell::FindBar* bar = viewer.window->findBar();
        QVERIFY(bar->isHidden());
        // Kept to show that the view shrinks by the height of the bar when it opens and gets back
        // exactly this height when it closes.
        const int viewHeight = viewer.window->webView()->height();

        activate(viewer);
        viewer.action(QStringLiteral("findAction"))->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->field()->hasFocus());
        // The bar takes its room from the page; nothing is covered.
        QCOMPARE(viewer.window->webView()->height(), viewHeight - bar->height());
        QVERIFY(!bar->geometry().intersects(viewer.window->webView()->geometry()));

        // Typing alone starts the search. Return goes on to hit 2 and Shift+Return back to hit 1.
        // From there the button for the previous hit goes round to the last one, 4 of 4.
        QTest::keyClicks(bar->field(), QStringLiteral("apple"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("1 of 4"), Viewer::Timeout);
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("2 of 4"), Viewer::Timeout);
        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("1 of 4"), Viewer::Timeout);
        QTest::mouseClick(bar->findChild<QAbstractButton*>(QStringLiteral("findPreviousButton")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("4 of 4"), Viewer::Timeout);

        bar->matchCaseBox()->setChecked(true);
        bar->field()->setText(QStringLiteral("Apple"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("1 of 1"), Viewer::Timeout);
        bar->field()->setText(QStringLiteral("pear"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("No matches"), Viewer::Timeout);

        // A page that arrives while the bar is open is searched as it comes.
        bar->field()->setText(QStringLiteral("Apple"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("1 of 1"), Viewer::Timeout);
        // Without the case the search goes on from the place shown, over all four.
        bar->matchCaseBox()->setChecked(false);
        // The first number is left open on purpose. The search continues from the place it had
        // reached, so the total is certain but the position is not.
        QTRY_VERIFY_WITH_TIMEOUT(bar->hitCountText().endsWith(QStringLiteral(" of 4")), Viewer::Timeout);
        viewer.click(QStringLiteral("browseForwardAction"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Fruit.guide - two"),
                                  Viewer::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("1 of 1"), Viewer::Timeout);

        // Escape closes it, from its field or from the page, and the page gets its room back.
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QCOMPARE(viewer.window->webView()->height(), viewHeight);
        // The count is cleared with the closing, while the word stays in the field. Opening the
        // bar again therefore searches for "Apple" without any typing, as the lines below show.
        QVERIFY(bar->hitCountText().isEmpty());
        viewer.action(QStringLiteral("findAction"))->trigger();
        QCOMPARE(bar->field()->text(), QStringLiteral("Apple"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->hitCountText(), QStringLiteral("1 of 1"), Viewer::Timeout);
        activate(viewer);
        viewer.window->webView()->setFocus();
        QTest::keyClick(viewer.viewInput(), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
    }

    // Changes the zoom by keys and wheel along its fixed steps, then quits and starts a second
    // viewer with the saved configuration. The percentage kept by the window and the factor of the
    // page have to agree throughout.
    void zoom_followsKeysAndWheelAndIsRemembered()
    {
        Viewer first;
        startOnManual(first);
        waitUntilLoaded(first);
        activate(first);
        first.window->webView()->setFocus();
        QWidget* view = first.viewInput();
        const auto zoomFactor
            = [](const Viewer& viewer) { return viewer.window->webView()->page()->zoomFactor(); };

        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(first.window->zoomPercent(), 110);
        QCOMPARE(zoomFactor(first), 1.1);
        // One notch goes from 110 to the next step, 125, and not by a fixed 10 percent.
        ctrlWheel(first, 120);
        QCOMPARE(first.window->zoomPercent(), 125);
        // Two notches in one event are two steps: from 125 over 110 to 100.
        ctrlWheel(first, -240);
        QCOMPARE(first.window->zoomPercent(), 100);
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(first.window->zoomPercent(), 90);
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(first.window->zoomPercent(), 100);
        // Three single notches go through 110 and 125 to 150. This value is kept for the rest of
        // the test and is not the default, so the second viewer can only know it from the file.
        for (int step = 0; step < 3; ++step)
            ctrlWheel(first, 120);
        QCOMPARE(first.window->zoomPercent(), 150);

        // Every page is shown at that zoom.
        goToSecondPage(first);
        // The page sees the zoom as its ratio of device pixels, so this asks the page itself
        // whether it is really shown at 150 percent. On a screen with a ratio of 1 the value is
        // 1.5.
        QTRY_COMPARE_WITH_TIMEOUT(first.evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.5,
                                  Viewer::Timeout);
        QCOMPARE(zoomFactor(first), 1.5);
        // The exit writes the configuration file, so this has to happen before takeConfiguration
        // copies it.
        first.action(QStringLiteral("quitAction"))->trigger();

        Viewer second;
        takeConfiguration(first, second);
        second.start();
        QCOMPARE(second.window->zoomPercent(), 150);
        QCOMPARE(zoomFactor(second), 1.5);
        QTRY_COMPARE_WITH_TIMEOUT(second.window->windowTitle(), QStringLiteral("Tessarine"), Viewer::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(second.evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.5,
                                  Viewer::Timeout);
    }

    // The next run remembers: the recent guides, the page and place each was left at, the window.
    void memory_reopensGuidesWhereTheyWereLeft()
    {
        Viewer first;
        // Both guides lie in the folders of the first viewer, and the later ones open them from
        // there. The remembered paths are therefore still right in the next run.
        const QString longPath = first.writeFile(QStringLiteral("my guides/Long.guide"), longGuide());
        const QString manualPath = first.writeFile(QStringLiteral("my guides/Manual.guide"), manualGuide());
        first.start({ longPath });
        QTRY_COMPARE_WITH_TIMEOUT(first.window->windowTitle(), QStringLiteral("Long.guide - main"),
                                  Viewer::Timeout);
        first.window->openGuideFromCommandLine(manualPath);
        WAIT_FOR_PAGE(first, QStringLiteral("0001.html"), ManualTitle);
        // The guide opened last comes first. Its index in this list is also its place in the menu,
        // so entry 1 below is the long guide.
        QCOMPARE(first.window->recentGuidesMenu()->guides(), QStringList({ manualPath, longPath }));

        // Back to the long guide through the menu; it moves to the front.
        first.window->recentGuidesMenu()->actions().at(1)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(first.window->windowTitle(), QStringLiteral("Long.guide - main"),
                                  Viewer::Timeout);
        QCOMPARE(first.window->recentGuidesMenu()->guides(), QStringList({ longPath, manualPath }));
        for (const char* title : { "Long.guide - two", "Long.guide - three" }) {
            first.click(QStringLiteral("browseForwardAction"));
            QTRY_COMPARE_WITH_TIMEOUT(first.window->windowTitle(), QString::fromLatin1(title),
                                      Viewer::Timeout);
        }
        waitUntilLoaded(first);
        first.evaluate(QStringLiteral("window.scrollTo(0, 1500); true"));
        // The scroll position reaches the window some time after the script has run. Quitting
        // before the status field shows it could save an older position.
        QTRY_COMPARE_WITH_TIMEOUT(first.statusField(3), QStringLiteral("#1500"), Viewer::Timeout);
        // A size and place unlike the default, so that the second viewer can have them only from
        // the saved configuration.
        first.window->setGeometry(40, 50, 800, 600);
        first.action(QStringLiteral("quitAction"))->trigger();

        Viewer second;
        takeConfiguration(first, second);
        second.start({ longPath });
        QCOMPARE(second.window->geometry(), QRect(40, 50, 800, 600));
        QCOMPARE(second.window->recentGuidesMenu()->guides(), QStringList({ longPath, manualPath }));
        QTRY_COMPARE_WITH_TIMEOUT(second.window->windowTitle(), QStringLiteral("Long.guide - three"),
                                  Viewer::Timeout);
        QCOMPARE(second.window->currentAddress(),
                 second.pageAddress(QStringLiteral("0003.html"), QStringLiteral("Long_HTML")));
        // The page has to be loaded before it can scroll to the remembered place, so the position
        // comes later than the title.
        QTRY_COMPARE_WITH_TIMEOUT(second.evaluate(QStringLiteral("window.scrollY")).toInt(), 1500,
                                  Viewer::Timeout);
        QCOMPARE(second.counter(), QStringLiteral("Page: 3\\3"));
        // The first page was shown on the way: Contents and Retrace lead there.
        QCOMPARE(second.history().HistoryIndex(), 1);
        QVERIFY(second.history().firstAddress().endsWith(QStringLiteral("Long_HTML/0001.html")));

        // A page that is gone since (the guide became shorter) leaves the guide on its first page.
        Viewer third;
        takeConfiguration(first, third);
        // The configuration still names page 3 of this guide, but after this line the guide has
        // one page. It is changed after the second viewer has read it and before the third one
        // opens it.
        first.writeFile(QStringLiteral("my guides/Long.guide"),
                        "@node main \"Short now\"\r\nx\r\n@endnode\r\n");
        third.start({ longPath });
        QTRY_COMPARE_WITH_TIMEOUT(third.window->windowTitle(), QStringLiteral("Long.guide - main"),
                                  Viewer::Timeout);
        // If the viewer still tried to go to the remembered page, it would do so after the first
        // page had arrived. Index 0 after the pause shows that no second visit followed.
        QTest::qWait(500);
        QCOMPARE(third.history().HistoryIndex(), 0);

        // Clear list forgets them all.
        QAction* clear = third.window->recentGuidesMenu()->findChild<QAction*>(
            QStringLiteral("clearRecentGuidesAction"));
        QVERIFY(clear != nullptr);
        clear->trigger();
        // The menu and the data that is written at exit are both checked, since clearing one alone
        // would bring the list back in the next run.
        QVERIFY(third.window->recentGuidesMenu()->guides().isEmpty());
        QVERIFY(third.program.memory.guides().empty());
    }

    // Leaves the manual on page 2 in one run and starts the next without a guide. The welcome page
    // has to offer the guide with that page, and the offer may be taken up by a real click but not
    // by a script.
    void welcomePage_offersTheLastGuideAndOpensItByClickOnly()
    {
        Viewer first;
        const QString manualPath = first.writeFile(QStringLiteral("my guides/Manual.guide"), manualGuide());
        first.start({ manualPath });
        WAIT_FOR_PAGE(first, QStringLiteral("0001.html"), ManualTitle);
        goToSecondPage(first);
        first.action(QStringLiteral("quitAction"))->trigger();

        Viewer second;
        takeConfiguration(first, second);
        second.start();
        QTRY_COMPARE_WITH_TIMEOUT(second.window->windowTitle(), QStringLiteral("Tessarine"), Viewer::Timeout);
        waitUntilLoaded(second);
        const QString text = second.evaluate(QStringLiteral("document.body.innerText")).toString();
        QVERIFY2(text.contains(QStringLiteral("Continue reading Manual.guide at page 2")), qPrintable(text));
        QVERIFY(text.contains(first.rootPath(QStringLiteral("my guides"))));
        QVERIFY(text.contains(QStringLiteral("Ctrl+O")));
        // The guide is offered but not open, so the buttons that need an open guide are still
        // disabled.
        QVERIFY(!second.isEnabled(QStringLiteral("contentsAction")));

        // A script cannot use the page's links; the user's click can.
        second.evaluate(QStringLiteral("document.querySelector('#continue a').click(); true"));
        // A refused jump leaves no sign, so the test gives it half a second and then checks that
        // the welcome page is still there.
        QTest::qWait(500);
        QCOMPARE(second.window->windowTitle(), QStringLiteral("Tessarine"));
        clickInPage(second, QStringLiteral("#continue a"));
        // The link opens the guide at the remembered page. The title is that of node two, not of
        // the first page.
        QTRY_COMPARE_WITH_TIMEOUT(second.window->windowTitle(), QStringLiteral("Manual.guide - two"),
                                  Viewer::Timeout);
        QCOMPARE(second.statusField(0), QStringLiteral("AmigaGuide File: Manual.guide"));
    }

    // Opens the view's context menu on plain text and on a link and compares its entries. One
    // entry of each menu is then used, to show that they do what they say.
    void contextMenu_offersOnlyWhatWorks()
    {
        Viewer viewer;
        startOnManual(viewer);
        waitUntilLoaded(viewer);
        const auto openMenu = [&](const QString& selector) -> QStringList {
            clickInPage(viewer, selector, Qt::RightButton);
            QMenu* menu = nullptr;
            // The page first has to report what was clicked, so the menu appears a moment later.
            // qWaitFor is used because the waiting macros leave a function with a plain return,
            // which does not fit a function that returns a list; on a timeout the empty list makes
            // the caller's comparison fail.
            if (!QTest::qWaitFor(
                    [&] {
                        menu = viewer.window->findChild<QMenu*>(QStringLiteral("viewContextMenu"));
                        return menu != nullptr && menu->isVisible();
                    },
                    Viewer::Timeout))
                return {};
            const QStringList items = menuItems(menu);
            return items;
        };
        // The menu is looked up by its name, so the old one has to be gone before the next is
        // opened. Otherwise openMenu could find the old object and read its entries.
        const auto closeMenu = [&] {
            if (QMenu* menu = viewer.window->findChild<QMenu*>(QStringLiteral("viewContextMenu")))
                menu->close();
            QTRY_VERIFY(viewer.window->findChild<QMenu*>(QStringLiteral("viewContextMenu")) == nullptr);
        };

        QCOMPARE(openMenu(QStringLiteral("body")),
                 QStringList({ QStringLiteral("Copy"), QStringLiteral("Select All"), QStringLiteral("---"),
                               QStringLiteral("Find in Page...") }));
        QMenu* menu = viewer.window->findChild<QMenu*>(QStringLiteral("viewContextMenu"));
        // Nothing is selected in the page, so Copy is shown but cannot be used.
        QVERIFY(!menu->actions().at(0)->isEnabled());
        // Separators count as entries: Copy is 0, Select All 1, the separator 2 and Find in Page
        // 3.
        menu->actions().at(3)->trigger();
        QVERIFY(viewer.window->findBar()->isVisible());
        closeMenu();

        // On a link of the search results: Open Link shows its page.
        auto* box = viewer.child<QLineEdit>(QStringLiteral("searchBox"));
        box->setText(QStringLiteral("third"));
        viewer.click(QStringLiteral("searchAction"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Search results..."),
                                  Viewer::Timeout);
        waitUntilLoaded(viewer);
        const QStringList onLink = openMenu(QStringLiteral("a"));
        // value(0) gives an empty string when the menu did not open, so the comparison fails in an
        // orderly way where at(0) would stop the program.
        QCOMPARE(onLink.value(0), QStringLiteral("Open Link"));
        QCOMPARE(onLink.mid(1),
                 QStringList({ QStringLiteral("---"), QStringLiteral("Copy"), QStringLiteral("Select All"),
                               QStringLiteral("---"), QStringLiteral("Find in Page...") }));
        // Read before the link is opened, because afterwards the same question would be put to
        // another page.
        const QString target = viewer.evaluate(QStringLiteral("document.querySelector('a').href")).toString();
        viewer.window->findChild<QMenu*>(QStringLiteral("viewContextMenu"))->actions().at(0)->trigger();
        closeMenu();
        QTRY_VERIFY_WITH_TIMEOUT(viewer.window->windowTitle().startsWith(QStringLiteral("Manual.guide - ")),
                                 Viewer::Timeout);
        // Only the file names are compared. An anchor for the hit's line, or a different spelling
        // of the blanks in the path, does not matter here.
        QCOMPARE(QUrl(viewer.window->currentAddress()).fileName(), QUrl(target).fileName());
    }

    // Fills the status bar with long texts and tries the window at its normal width and at 640
    // pixels. The tool row may wrap onto more lines, but no control may be hidden, cut off or
    // covered by another.
    void layout_narrowWindowKeepsEveryControlAndTheStatusTexts()
    {
        Viewer viewer;
        QByteArray text = "@node main \"Many\"\r\n";
        // Each line links to a node that does not exist and so gives one warning. The number makes
        // the warnings field five digits wide, which together with the long file name leaves
        // little room for the address.
        for (int line = 0; line < 10168; ++line)
            text += "@{\"x\" link nowhere" + QByteArray::number(line) + "}\r\n";
        text += "@endnode\r\n";
        const QString name = QStringLiteral("A guide with a rather long file name.guide");
        const QString guide = viewer.writeFile(QStringLiteral("my guides/") + name, text);
        viewer.start({ guide });
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), name + QStringLiteral(" - main"),
                                  Viewer::Timeout);
        QCOMPARE(viewer.statusField(2), QStringLiteral("Warning(s): 10168"));

        for (const int width : { 1024, 640 }) {
            viewer.window->resize(width, viewer.window->height());
            QTRY_COMPARE(viewer.window->width(), width);
            QWidget* row = viewer.child<QWidget>(QStringLiteral("toolFrame"));
            QCOMPARE(row->width(), width);
            // Direct children only: the geometry of a deeper widget is relative to its own parent
            // and could not be compared with the row's rectangle.
            for (QWidget* control : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
                QVERIFY2(row->rect().contains(control->geometry()), qPrintable(control->objectName()));
                // Compares each control with all the others; the control itself is let through by
                // the first half of the condition. The names of both go into the failure text.
                for (QWidget* other : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    QVERIFY2(other == control || !other->geometry().intersects(control->geometry()),
                             qPrintable(control->objectName() + u' ' + other->objectName()));
            }
            // The page starts below the tool row, however many lines it has.
            QCOMPARE(viewer.window->webView()->y(), row->height() + 1);
            // On one line the row is 39 pixels high, which puts the page at 40 as in the start-up
            // test. A greater height means that the controls wrapped, and that has to happen at
            // 640 pixels and not at 1024.
            QCOMPARE(row->height() > 39, width < 1024);

            QStatusBar* bar = viewer.window->statusBar();
            // The guide's name, the warnings and the position have to be readable in full at
            // either width. Field 1, the address, is left out because it is the one that may be
            // shortened.
            for (int field : { 0, 2, 3 }) {
                auto* label = viewer.child<QLabel>(QStringLiteral("statusField%1").arg(field));
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(label->text()));
                QVERIFY2(bar->rect().contains(label->geometry()), qPrintable(label->text()));
            }
            // The address gives way when room is short. text() keeps the whole address and so does
            // the tooltip, while shownText() is what fits; at 640 pixels the two have to differ.
            auto* address = viewer.child<shell::ElidingLabel>(QStringLiteral("statusField1"));
            QVERIFY(bar->rect().contains(address->geometry()));
            QCOMPARE(address->toolTip(), address->text());
            if (width == 640)
                QVERIFY(address->shownText() != address->text());
        }
    }

    void exit_writesConfigurationAndRemovesWorkFolder_data()
    {
        QTest::addColumn<bool>("byQuit");
        QTest::newRow("Quit") << true;
        QTest::newRow("window closed") << false;
    }
    // Ends the program once through Quit and once by closing the window. Both ways have to write
    // the same file, remove the work folder and report the end once.
    void exit_writesConfigurationAndRemovesWorkFolder()
    {
        QFETCH(bool, byQuit);
        Viewer viewer;
        startOnManual(viewer);
        viewer.action(QStringLiteral("removeBadCharsAction"))->trigger();
        QSignalSpy finished(viewer.window.get(), &shell::MainWindow::exitFinished);
        if (byQuit)
            viewer.action(QStringLiteral("quitAction"))->trigger();
        else
            viewer.window->close();
        // Compared without waiting: with no conversion running, the exit is complete when the call
        // returns. closeDuringConversion_stopsTheRunBeforeTheExit covers the other case.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!QFileInfo::exists(viewer.workFolder()));

        QFile file(viewer.programFolder() + QStringLiteral("Tessarine.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray settings = "\xEF\xBB\xBF\r\n"
                                    "[Configuration]\r\n"
                                    "WinUAE.exe Path = <none>\r\n"
                                    "Kickstart .ROM file = <none>\r\n"
                                    "Show WinUAE window? = 0\r\n"
                                    "HTML Stored in Temp = 0\r\n"
                                    "Last Used .guide Path = "
            + viewer.rootPath(QStringLiteral("my guides/")).toUtf8() + "\r\n";
        // The five settings come first, as always; what the viewer remembers follows.
        const QByteArray written = file.readAll();
        QVERIFY2(written.startsWith(settings), written.constData());
        QVERIFY(written.contains("\r\n[Viewer]\r\nZoom Percent = 100\r\nWindow X = "));
        // A recent guide is stored with the number of its place in the list and the page it was
        // left on, here the first page of the manual.
        QVERIFY(written.contains("\r\n[Recent Guides]\r\nGuide 1 = "
                                 + viewer.rootPath(QStringLiteral("my guides/Manual.guide")).toUtf8()
                                 + "\r\nPage 1 = 0001.html\r\n"));

        // Closing the window after Quit does not run the exit again.
        viewer.window->close();
        QCOMPARE(finished.size(), 1);
    }

    // A guide the conversion needs a while for.
    static QString writeLongGuide(const Viewer& viewer)
    {
        // With 9000 nodes, and a page for each, the conversion is still running when the tests
        // close the window or press Cancel. This helper and the next one take parameters and
        // return a value, so Qt Test does not run them as tests.
        QByteArray guideText = "@database long\n";
        for (int node = 1; node <= 9000; ++node)
            guideText += "@node n" + QByteArray::number(node) + "\nline of a long guide\n@endnode\n";
        return viewer.writeFile(QStringLiteral("my guides/Long.guide"), guideText);
    }

    static QStringList partialFolders(const QString& folder)
    {
        // While a conversion runs, its pages are kept in a folder with a name of this form. The
        // name starts with a dot, so the listing has to ask for hidden entries, or it would be
        // empty in any case.
        return QDir(folder).entryList({ QStringLiteral(".*.partial-*") }, QDir::AllEntries | QDir::Hidden);
    }

    // Closes the window in the middle of a conversion. The window refuses at first, stops the run
    // and then finishes the exit by itself, without a second call from the test.
    void closeDuringConversion_stopsTheRunBeforeTheExit()
    {
        Viewer viewer;
        const QString guide = writeLongGuide(viewer);
        viewer.start();
        QSignalSpy finished(viewer.window.get(), &shell::MainWindow::exitFinished);
        viewer.window->openGuideFromCommandLine(guide);
        // The exit would remove the work folder under the running conversion: it waits for the run.
        QVERIFY(!viewer.window->close());
        // Right after the refused close nothing of the exit may have happened yet: no signal, and
        // the work folder is still in place for the conversion.
        QCOMPARE(finished.size(), 0);
        QVERIFY(QFileInfo::exists(viewer.workFolder()));

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, Viewer::Timeout);
        QVERIFY(!viewer.window->isConverting());
        QVERIFY(!viewer.window->isVisible());
        QVERIFY(!QFileInfo::exists(viewer.workFolder()));
        // Stopped, not finished: no pages, not even some of them.
        QVERIFY(!QFileInfo::exists(viewer.programFolder() + QStringLiteral("Long_HTML")));
        QVERIFY(partialFolders(viewer.programFolder()).isEmpty());
    }

    // Cancels the conversion of a second guide while the manual is on page 2. All that belongs to
    // the manual has to be as before, in the window and in the shared data, and both guides have
    // to work afterwards.
    void cancelConversion_keepsTheLastGuideShownAndUsable()
    {
        Viewer viewer;
        startOnManual(viewer);
        goToSecondPage(viewer);
        const QString guide = writeLongGuide(viewer);
        QSignalSpy ended(viewer.window.get(), &shell::MainWindow::conversionEnded);

        viewer.window->openGuideFromCommandLine(guide);
        // The conversion counts as running as soon as the call returns. The clicks below therefore
        // surely fall into it.
        QVERIFY(viewer.window->isConverting());
        // Commands wait while the guide converts; the progress window's Cancel does not.
        viewer.click(QStringLiteral("browseForwardAction"));
        viewer.click(QStringLiteral("retraceAction"));
        shell::ProgressWindow& progress = viewer.window->userInterface().progressWindow();
        progress.cancelButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, Viewer::Timeout);
        QVERIFY(progress.isHidden());
        // Cancel is the user's own wish and not an error, so no message may follow it.
        QVERIFY(viewer.desktop.messages.isEmpty());

        // Gives the two clicks from before the time to take effect after all. Page 2 must still be
        // shown, which means they were dropped and not put off until the end of the run.
        QTest::qWait(300);
        QCOMPARE(viewer.window->currentAddress(), viewer.pageAddress(QStringLiteral("0002.html")));
        QCOMPARE(viewer.window->windowTitle(), QStringLiteral("Manual.guide - two"));
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 2\\4"));
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: Manual.guide"));
        QCOMPARE(viewer.history().HistoryIndex(), 1);
        QCOMPARE(viewer.window->historyWindow()->lines().size(), 2);
        // The page count and the guide's path are shared by the commands of the window. If they
        // already belonged to the cancelled guide, browsing and exporting would work with the
        // wrong pages.
        QCOMPARE(viewer.guide.PageCount, 4);
        QCOMPARE(viewer.program.GuidePath,
                 viewer.rootPath(QStringLiteral("my guides/Manual.guide")).toStdU16String());
        QVERIFY(!QFileInfo::exists(viewer.programFolder() + QStringLiteral("Long_HTML")));
        QVERIFY(partialFolders(viewer.programFolder()).isEmpty());

        // The last guide goes on working, and the next conversion runs to its end.
        viewer.click(QStringLiteral("browseForwardAction"));
        WAIT_FOR_PAGE(viewer, QStringLiteral("0003.html"), QStringLiteral("Manual.guide - three"));
        // The same guide that was cancelled is now converted to the end, so the stopped run must
        // have left nothing that stands in its way.
        viewer.window->openGuideFromCommandLine(guide);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Long.guide - n1"),
                                  Viewer::Timeout);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\9000"));
        QVERIFY(partialFolders(viewer.programFolder()).isEmpty());
    }

    // With this setting the pages go into the work folder instead of the folder next to the
    // program. Browsing works as usual, and at exit the pages disappear together with the work
    // folder.
    void storeInTemp_showsPagesFromWorkFolderUntilExit()
    {
        Viewer viewer;
        viewer.writeFile(QStringLiteral("program folder/Tessarine.ini"),
                         "[Configuration]\nHTML Stored in Temp = 1\n");
        const QString guide = viewer.writeFile(QStringLiteral("my guides/Manual.guide"), manualGuide());
        viewer.start({ guide });
        const QString first
            = QStringLiteral("file://") + viewer.workFolder() + QStringLiteral("Manual_HTML/0001.html");
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), ManualTitle, Viewer::Timeout);
        QCOMPARE(viewer.window->currentAddress(), first);
        viewer.click(QStringLiteral("browseForwardAction"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), QStringLiteral("Manual.guide - two"),
                                  Viewer::Timeout);
        // Checked after browsing, so that it covers the later pages too: nothing may have been
        // written next to the program.
        QVERIFY(!QFileInfo::exists(viewer.pageSetFolder()));

        viewer.action(QStringLiteral("quitAction"))->trigger();
        QVERIFY(!QFileInfo::exists(viewer.workFolder()));
        // The configuration lies in the program folder, so it has to survive the removal of the
        // work folder.
        QVERIFY(QFile(viewer.programFolder() + QStringLiteral("Tessarine.ini")).size() > 0);
    }

    void configuration_isReadAtStartUp()
    {
        Viewer viewer;
        // A file as a person might type it. Section and key names are in other cases, the blanks
        // around an equals sign may be missing, and a tab follows the path.
        viewer.writeFile(QStringLiteral("program folder/Tessarine.ini"),
                         "; written by hand\n[configuration]\nshow winuae window?=1\n"
                         "Last Used .guide Path = /home/ann/guides/\t\n[Other]\nHTML Stored in Temp = 1\n");
        viewer.start();
        QCOMPARE(viewer.program.ShowWinUaeWindow, 1);
        // The file does set this key to 1, but under [Other]. Keys count only in their own
        // section, so the value stays at its default of 0.
        QCOMPARE(viewer.program.StoreHtmlInTemp, 0);
        QCOMPARE(viewer.program.LastGuideFolder, std::u16string(u"/home/ann/guides/"));
        QCOMPARE(viewer.program.WinUaePath, std::u16string(u"<none>"));
        viewer.click(QStringLiteral("openAction"));
        QVERIFY(viewer.waitForConversion());
        QCOMPARE(viewer.desktop.fileRequests.size(), 1);
        // The folder goes to the dialog as it stands in the file, without the tab that followed
        // it.
        QCOMPARE(viewer.desktop.fileRequests.at(0).startFolder, QStringLiteral("/home/ann/guides/"));
    }
};

int main(int argc, char** argv)
{
    // Has to come before the application object, since the web engine takes its settings from the
    // environment when it starts. This is why the test has a main of its own instead of the usual
    // macro.
    tessarine::shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    MainWindowTest test;
    // Returns the number of failed tests, so the exit code is 0 only if all of them passed.
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow_test.moc"
