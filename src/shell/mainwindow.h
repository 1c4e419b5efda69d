#pragma once

#include "convert/conversionrun.h"
#include "convert/guidestate.h"
#include "convert/userinterface.h"
#include "shell/history.h"
#include "shell/navigation.h"
#include "shell/zoom.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QToolButton;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace tessarine::convert {
class GuideUnpacker;
}

namespace tessarine::unpack {
class UnpackLog;
}

namespace tessarine::shell {

class BackgroundConversion;
class Desktop;
class HitHighlighter;
class InputBlocker;
class PagePrinter;
class FindBar;
class HistoryWindow;
class RecentGuidesMenu;
class SearchExportActions;
class ShellUnpackLog;
class ShellUserInterface;
class ToolRow;
class UnpackLogWindow;
class WarningsWindow;
class WebPage;

// The viewer's main window: menus, the tool row, the web view, the status bar, and the commands
// behind them. A conversion runs on a thread of its own (BackgroundConversion) while the window shows
// the last guide and takes no commands; the window takes the new guide when the run has ended well.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // With a guideToOpen (not null), its conversion starts while the window is being built, before
    // the web engine, which is the slowest part to start; see openGuideFromCommandLine().
    MainWindow(convert::ProgramState& program, convert::GuideState& guide, Desktop& desktop,
               const QString& guideToOpen = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Converts the guide at path without the file dialog: the command line's first parameter. The
    // conversion runs on; conversionEnded() says when it is over.
    void openGuideFromCommandLine(const QString& path);
    // A later start of the program handed over its guide (empty: none): the window comes forward and
    // opens it as from the command line, once no conversion runs and no box waits for the user.
    void openHandedOverGuide(const QString& path);
    // A button of a link into another file was pressed (see WebPage::externalLinkClicked).
    void followExternalLink(const QString& alertMessage, const QString& label);
    // The first dropped file, when it ends in .guide, .pp or .xpk in any letter case, or when it has
    // another extension or none and starts with "@database"; true when a conversion started.
    bool openDroppedFiles(const QList<QUrl>& urls);
    [[nodiscard]] bool isConverting() const;
    // Asks the running conversion to stop; the last guide stays.
    void stopConversion();

    // Start-up, after the configuration file was read: the window's remembered place and the zoom.
    void restoreRememberedPlace();
    // The page shown while no guide is open: recent guides and how to open one.
    void showWelcomePage();

    // Hand-overs from the conversion run.
    void conversionAccepted();
    void firstPassFinished(const convert::FirstPassReport& report);
    void conversionFinished();

    // Shows a page the program wrote into the work folder (search results, print page), by its plain
    // path, under the address "file://" + path; both Browse buttons go off.
    void showGeneratedPage(const QString& path);
    // The print page is being written: both Browse buttons go off and the counter reads "Page: 1/1".
    void showPrintPending();

    // Removes the work folder and writes the configuration file; runs once, for Quit and for closing
    // the window alike.
    void runExitSequence();

    // The address of the page shown or being loaded, in the form the viewer formed it.
    [[nodiscard]] const QString& currentAddress() const { return m_currentAddress; }
    [[nodiscard]] const History& history() const { return m_history; }
    [[nodiscard]] const Navigation& navigation() const { return m_navigation; }
    [[nodiscard]] QWebEngineView* webView() const { return m_view; }
    [[nodiscard]] WebPage* webPage() const { return m_page; }
    [[nodiscard]] HistoryWindow* historyWindow() const { return m_historyWindow; }
    [[nodiscard]] HitHighlighter* hitHighlighter() const { return m_hitHighlighter; }
    // The open warnings window, or nullptr.
    [[nodiscard]] WarningsWindow* warningsWindow() const;
    [[nodiscard]] FindBar* findBar() const { return m_findBar; }
    [[nodiscard]] RecentGuidesMenu* recentGuidesMenu() const { return m_recentMenu; }
    // The zoom of the pages, in percent.
    [[nodiscard]] int zoomPercent() const;
    [[nodiscard]] ShellUserInterface& userInterface() const { return *m_userInterface; }
    [[nodiscard]] SearchExportActions& searchExportActions() const { return *m_searchExport; }
    // The "XPK Unpack log" window; nullptr in a build without unpacking.
    [[nodiscard]] UnpackLogWindow* unpackLogWindow() const;

signals:
    // The exit sequence has run; the application may end.
    void exitFinished();
    // A page arrived and the arrival rules ran (for tests and tools that wait for a page).
    void pageArrivalHandled(const QString& address);
    // A conversion has ended, however it ended, and the window shows what it should.
    void conversionEnded();
    // A print has ended; `target` is the PDF file or the printer.
    void printFinished(bool success, const QString& target);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolRow(QWidget* area);
    void createStatusBar();
    void createWebView(QWidget* area);
    void placeWindow();
    void layOutArea();

    // Enablement of the commands from the current state.
    void updateActions();
    // The loop refresh of the counter and the state shown.
    void afterEvent();
    void showNavigationState();
    void apply(const NavigationRequest& request);
    void navigateTo(const QString& address);

    // What the window does when a run it started has ended.
    struct AfterConversion {
        // False when the caller shows a page of its own choice (a link's node).
        bool showFirstPage = true;
        // A link is opening another guide: the history stays.
        bool keepHistory = false;
        // The program's state is taken over only from a run whose pages are shown (a link's guide
        // the intake refused leaves the guide shown, and its path, as they were).
        bool keepProgramUnlessConverted = false;
        // Called with whether the guide's pages are shown now; not called when the run was stopped.
        std::function<void(bool)> then;
    };
    void runConversion(const convert::ProgramState& run, AfterConversion after);
    void takeConversionResult();
    // Makes the guide at path the one shown, from its earlier pages when they are current, else by
    // converting it (the history stays); then calls `then` with whether it became the one shown.
    void makeGuideCurrent(const QString& path, std::function<void(bool)> then);
    // Before a page of another guide is shown again (Retrace, the history window): that guide
    // becomes the current one, then `then` shows the page. pageSetFolder is the folder the page lies
    // in.
    void showGuideOfFolder(const QString& pageSetFolder, std::function<void()> then);
    // Makes the guide at path current from the note and pages in pageSetFolder, without converting:
    // when its note is complete and names that guide, and with onlyWhenUnchanged also when the guide
    // has not changed since. False when they cannot be used.
    bool showPagesOfStamp(const QString& path, const QString& pageSetFolder, bool onlyWhenUnchanged);
    [[nodiscard]] bool isCurrentGuide(const QString& path) const;
    void openLinkedGuide(const QString& path, const QString& node, int line);
    void showLinkedNode(const QString& node, int line);
    void scrollToPendingLine();
    void openHandedOverGuides();
    std::unique_ptr<convert::GuideUnpacker> createGuideUnpacker();
    QString pageSetFolderPath() const;
    void updateAllowedFolders();
    bool isInsideView(QObject* object) const;
    [[nodiscard]] bool isWelcomePageShown() const;
    [[nodiscard]] QString welcomePagePath() const;
    void openGuideWithoutDialog(const QString& path);
    void openLink(const QUrl& url);
    void showViewContextMenu(const QPoint& position);
    void setZoomPercent(int percent);

    // What the viewer remembers of the open guide: the page shown and its scroll position.
    void rememberGuideOpened();
    // Returns true when the arrival was the first page on the way to the remembered one.
    bool continueRestore(const QString& address);
    void rememberPageShown();
    void refreshRecentGuides();
    void rememberWindowPlace();

    // Web view events.
    void viewNavigationAccepted(const QUrl& url);
    void viewUrlChanged(const QUrl& url);
    void viewTitleChanged(const QString& title);
    void viewLoadingChanged(const QWebEngineLoadingInfo& loading);
    void viewScrolled();
    void pageArrived(const QString& title);
    void printRequested();
    void printCommand();
    void openSearchHit(const QUrl& url);

    // Commands.
    void openWithDialog();
    void quit();
    void toggleRemoveBadChars(bool checked);
    void showGuideInformation();
    void showAbout();
    void toggleHistoryWindow(bool checked);
    void openSettings();
    void openReadme();
    void openHomePage();
    void openDonationPage();
    void copySelection();
    void contents();
    void index();
    void retrace();
    void forward();
    void findInPage();
    void openManual();
    void clearRecentGuides();
    void programLinkClicked(const QUrl& url);
    void warningPageClicked(const QString& pageFileName);
    void browseBack();
    void browseForward();
    void toggleWarningsWindow(bool checked);
    void viewInBrowser();
    void searchFromButton();
    void searchFromReturnKey();
    void startSearch();
    void historyLineClicked(const QString& line);

    convert::ProgramState& m_program;
    convert::GuideState& m_guide;
    Desktop& m_desktop;
    std::unique_ptr<ShellUserInterface> m_userInterface;
    std::unique_ptr<SearchExportActions> m_searchExport;
    // A child of the window, so it outlives the unpacker that writes to it.
    ShellUnpackLog* m_unpackLog = nullptr;
#ifdef TESSARINE_HAVE_UNPACK
    // The log the unpacker writes to from the conversion's thread; it passes the lines on to
    // m_unpackLog.
    std::unique_ptr<unpack::UnpackLog> m_workerUnpackLog;
#endif
    std::unique_ptr<convert::GuideUnpacker> m_unpacker;
    // Made after the unpacker, which its thread uses, and so gone before it.
    BackgroundConversion* m_conversion = nullptr;
    InputBlocker* m_inputBlocker = nullptr;
    AfterConversion m_afterConversion;

    History m_history;
    Navigation m_navigation { m_history };

    // Actions, one per command.
    QAction* m_openAction = nullptr;
    QAction* m_saveTextAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_removeBadCharsAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_historyAction = nullptr;
    QAction* m_guideInfoAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_readmeAction = nullptr;
    QAction* m_homePageAction = nullptr;
    QAction* m_donationAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_contentsAction = nullptr;
    QAction* m_indexAction = nullptr;
    QAction* m_retraceAction = nullptr;
    QAction* m_forwardAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_zoomResetAction = nullptr;
    QAction* m_manualAction = nullptr;
    RecentGuidesMenu* m_recentMenu = nullptr;
    QAction* m_browseBackAction = nullptr;
    QAction* m_browseForwardAction = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_viewInBrowserAction = nullptr;
    QAction* m_warningsAction = nullptr;

    QWidget* m_area = nullptr;
    ToolRow* m_toolRow = nullptr;
    FindBar* m_findBar = nullptr;
    WheelZoom m_wheelZoom;
    QLabel* m_pageCounter = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QCheckBox* m_exactBox = nullptr;
    QLabel* m_statusFields[4] = {};

    QWebEngineProfile* m_profile = nullptr;
    WebPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    HitHighlighter* m_hitHighlighter = nullptr;
    PagePrinter* m_pagePrinter = nullptr;
    HistoryWindow* m_historyWindow = nullptr;
    QPointer<WarningsWindow> m_warningsWindow;
    QPoint m_warningsWindowPosition;
    std::unique_ptr<QPrinter> m_printer;

    QString m_currentAddress;
    // The view's URL as it last reported it, to tell a jump within the shown page from a new page.
    QUrl m_lastViewUrl;
    bool m_arrivalDone = true;
    bool m_guideControlsEnabled = false;
    QString m_pendingFirstAddress;
    // While the window takes over a run a link started: the history stays.
    bool m_keepHistory = false;
    // Each PageSet folder shown in this run and the guide it was converted from, so Retrace and the
    // history window can bring that guide back.
    QHash<QString, QString> m_guideOfFolder;
    // A page opened at a line that it may hold no anchor for; scrolled to once it has loaded.
    QString m_pendingLineAddress;
    int m_pendingLine = 0;
    QStringList m_handedOverGuides;
    bool m_handOverRetryPending = false;
    bool m_exitFlag = false;
    bool m_closeAfterConversion = false;
    bool m_settingsWarningShown = false;

    // The guide shown, as the conversion named it, for the memory of pages.
    QString m_shownGuidePath;
    // On the way to the page a guide was left at: the first page arrives first, so Contents and
    // Retrace still lead there.
    struct PendingRestore {
        QString firstAddress;
        QString address;
        int scrollY = 0;
    };
    std::optional<PendingRestore> m_pendingRestore;
};

} // namespace tessarine::shell
