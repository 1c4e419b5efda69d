#include "mainwindow.h"

#include "addresses.h"
#include "configfile.h"
#include "conversionrun.h"
#include "desktop.h"
#include "fonts.h"
#include "historywindow.h"
#include "infoboxes.h"
#include "paths.h"
#include "platformfolders.h"
#include "programinfo.h"
#include "qtext.h"
#include "search.h"
#include "searchexportactions.h"
#include "settingsdialog.h"
#include "shelluserinterface.h"
#include "unpacker.h"
#include "unpacklogwindow.h"
#include "warningswindow.h"
#include "webpage.h"

#ifdef TESSARINE_HAVE_UNPACK
#include "packedguideunpacker.h"
#include "shellunpacklog.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcMainWindow, "tessarine.mainwindow")

namespace {

    // Tool row: every control sits 13 pixels down and is 20 pixels high.
    constexpr int ToolRowY = 13;
    constexpr int ToolRowHeight = 20;
    constexpr int ToolFrameWidth = 1024;
    constexpr int ToolFrameHeight = 39;
    constexpr int WebViewTop = 40;
    // The web view ends this far above the status bar, as its height rule (screen height - status bar
    // - 260) gives for a window of screen height - 200.
    constexpr int WebViewBottomGap = 20;

    constexpr int StatusFieldWidths[4] = { 230, 640, 100, 60 };

    const QString GuideFilePrefix = QStringLiteral("AmigaGuide File: ");
    const QString WarningsPrefix = QStringLiteral("Warning(s): ");
    const QString ScrollPrefix = QStringLiteral("#");

    bool isGuideExtension(const QString& fileName)
    {
        const QString extension = QFileInfo(fileName).suffix().toLower();
        return extension == QStringLiteral("guide") || extension == QStringLiteral("pp")
            || extension == QStringLiteral("xpk");
    }

    // Before a page's <title> is read, the view reports a stand-in: the file name (with its fragment) of a
    // local page, or the address itself.
    bool isStandInTitle(const QString& title, const QUrl& url)
    {
        if (title.isEmpty() || title == QStringLiteral("about:blank"))
            return true;
        if (title == url.toString() || title == url.toDisplayString())
            return true;
        QString fileName = url.fileName(QUrl::FullyDecoded);
        if (title == fileName)
            return true;
        if (url.hasFragment())
            fileName += u'#' + url.fragment(QUrl::FullyDecoded);
        return title == fileName;
    }

    bool isSameDocumentMove(const QUrl& from, const QUrl& to)
    {
        return from.isValid() && from.adjusted(QUrl::RemoveFragment) == to.adjusted(QUrl::RemoveFragment)
            && from.fragment() != to.fragment();
    }

    bool isWidgetOf(QObject* object, const QWidget* window)
    {
        auto* widget = qobject_cast<QWidget*>(object);
        return widget != nullptr && widget->window() == window;
    }

    QString writeFailureText(const convert::Error& failure)
    {
        return QStringLiteral("The pages of this guide could not be written:\n")
            + QString::fromStdString(failure.path.string()) + QStringLiteral("\n")
            + QString::fromStdString(failure.message);
    }

} // namespace

MainWindow::MainWindow(
    convert::ProgramState& program, convert::GuideState& guide, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent)
    , m_program(program)
    , m_guide(guide)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setAcceptDrops(true);

    m_userInterface = std::make_unique<ShellUserInterface>(*this, desktop);
    m_searchExport
        = std::make_unique<SearchExportActions>(program, guide, *this, *m_userInterface, desktop);
    m_unpacker = createGuideUnpacker();

    createActions();
    createMenus();

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("viewerArea"));
    m_area->installEventFilter(this);
    setCentralWidget(m_area);
    createToolRow(m_area);
    createStatusBar();
    createWebView(m_area);
    updateActions();

    m_historyWindow = new HistoryWindow(this);
    connect(m_historyWindow, &HistoryWindow::lineClicked, this, &MainWindow::historyLineClicked);
    connect(m_historyWindow, &HistoryWindow::closedByWindowSystem, this,
        [this] { m_historyAction->setChecked(false); });

    placeWindow();
    // Extra mouse buttons and dropped files count in every window of the program.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    if (m_warningsWindow)
        delete m_warningsWindow.data();
    // A page must go before its profile.
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

WarningsWindow* MainWindow::warningsWindow() const
{
    return m_warningsWindow.data();
}

UnpackLogWindow* MainWindow::unpackLogWindow() const
{
#ifdef TESSARINE_HAVE_UNPACK
    return m_unpackLog->window();
#else
    return nullptr;
#endif
}

std::unique_ptr<convert::GuideUnpacker> MainWindow::createGuideUnpacker()
{
#ifdef TESSARINE_HAVE_UNPACK
    m_unpackLog = new ShellUnpackLog(this);
    return std::make_unique<unpack::PackedGuideUnpacker>(*m_unpackLog);
#else
    // Without unpacking, packed guides get the intake's "Compressed file detected" message.
    return nullptr;
#endif
}

void MainWindow::createActions()
{
    const auto makeAction = [this](const QString& name, const QString& text, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    m_openAction = makeAction(
        QStringLiteral("openAction"), QStringLiteral("Open File (*.guide)..."), &MainWindow::openWithDialog);
    m_openAction->setIconText(QStringLiteral("Open File..."));
    m_saveTextAction = makeAction(QStringLiteral("saveTextAction"),
        QStringLiteral("Save as single textfile..."), [this] { m_searchExport->exportGuide(0); });
    m_printAction = makeAction(QStringLiteral("printAction"), QStringLiteral("Print..."),
        [this] { m_searchExport->exportGuide(1); });
    m_quitAction = makeAction(QStringLiteral("quitAction"), QStringLiteral("Quit"), &MainWindow::quit);

    m_removeBadCharsAction = new QAction(QStringLiteral("Remove Bad Chars (slower loading) ON/OFF"), this);
    m_removeBadCharsAction->setObjectName(QStringLiteral("removeBadCharsAction"));
    m_removeBadCharsAction->setCheckable(true);
    connect(m_removeBadCharsAction, &QAction::toggled, this, &MainWindow::toggleRemoveBadChars);
    m_settingsAction = makeAction(QStringLiteral("settingsAction"),
        QStringLiteral("Configure Tessarine / WinUAE for XPK Unpacking..."), &MainWindow::openSettings);

    m_historyAction = new QAction(QStringLiteral("Guide Browse History..."), this);
    m_historyAction->setObjectName(QStringLiteral("historyAction"));
    m_historyAction->setCheckable(true);
    connect(m_historyAction, &QAction::toggled, this, &MainWindow::toggleHistoryWindow);
    m_guideInfoAction = makeAction(QStringLiteral("guideInfoAction"),
        QStringLiteral("About Current .GUIDE..."), &MainWindow::showGuideInformation);

    const QString name = toQString(convert::ApplicationName);
    m_aboutAction = makeAction(QStringLiteral("aboutAction"),
        QStringLiteral("About ") + name + QStringLiteral("..."), &MainWindow::showAbout);
    m_readmeAction = makeAction(QStringLiteral("readmeAction"),
        QStringLiteral("View the .readme for ") + name, &MainWindow::openReadme);
    m_homePageAction = makeAction(QStringLiteral("homePageAction"),
        QStringLiteral("Visit the Author's website (") + toQString(convert::ProjectHomePage)
            + QStringLiteral(")..."),
        &MainWindow::openHomePage);
    m_donationAction = makeAction(QStringLiteral("donationAction"),
        QStringLiteral("Happy with ") + name + QStringLiteral("? Please donate through PayPal..."),
        &MainWindow::openDonationPage);

    m_copyAction
        = makeAction(QStringLiteral("copyAction"), QStringLiteral("Copy"), &MainWindow::copySelection);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_copyAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_copyAction);

    m_contentsAction
        = makeAction(QStringLiteral("contentsAction"), QStringLiteral("Contents"), &MainWindow::contents);
    m_indexAction = makeAction(QStringLiteral("indexAction"), QStringLiteral("Index"), &MainWindow::index);
    m_retraceAction
        = makeAction(QStringLiteral("retraceAction"), QStringLiteral("Retrace"), &MainWindow::retrace);
    m_browseBackAction
        = makeAction(QStringLiteral("browseBackAction"), QStringLiteral("Browse <"), &MainWindow::browseBack);
    m_browseForwardAction = makeAction(
        QStringLiteral("browseForwardAction"), QStringLiteral("Browse >"), &MainWindow::browseForward);
    m_searchAction
        = makeAction(QStringLiteral("searchAction"), QStringLiteral("Search"), &MainWindow::searchFromButton);
    m_viewInBrowserAction = makeAction(QStringLiteral("viewInBrowserAction"),
        QStringLiteral("View in browser..."), &MainWindow::viewInBrowser);
    m_viewInBrowserAction->setIconText(m_viewInBrowserAction->text());

    m_warningsAction = new QAction(QStringLiteral("Show Warnings (on/off)"), this);
    m_warningsAction->setObjectName(QStringLiteral("warningsAction"));
    m_warningsAction->setCheckable(true);
    connect(m_warningsAction, &QAction::toggled, this, &MainWindow::toggleWarningsWindow);
}

void MainWindow::createMenus()
{
    QMenu* project = menuBar()->addMenu(QStringLiteral("Project"));
    project->addAction(m_openAction);
    project->addSeparator();
    project->addAction(m_saveTextAction);
    project->addSeparator();
    project->addAction(m_printAction);
    project->addSeparator();
    project->addAction(m_quitAction);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("Settings"));
    settings->addAction(m_removeBadCharsAction);
    settings->addAction(m_settingsAction);

    QMenu* information = menuBar()->addMenu(QStringLiteral("Information"));
    information->addAction(m_historyAction);
    information->addAction(m_guideInfoAction);

    QMenu* program = menuBar()->addMenu(toQString(convert::TitlePrefix) + toQString(convert::VersionText));
    program->addAction(m_aboutAction);
    program->addAction(m_readmeAction);
    program->addSeparator();
    program->addAction(m_homePageAction);
    program->addAction(m_donationAction);
}

void MainWindow::createToolRow(QWidget* area)
{
    auto* frame = new QFrame(area);
    frame->setObjectName(QStringLiteral("toolFrame"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame->setGeometry(0, 0, ToolFrameWidth, ToolFrameHeight);
    m_toolFrame = frame;

    const QFont font1 = firstFont();
    const auto place = [area, &font1](QAction* action, int x, int width) {
        auto* button = new QToolButton(area);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFont(font1);
        button->setGeometry(x, ToolRowY, width, ToolRowHeight);
        return button;
    };
    place(m_openAction, 10, 65);
    place(m_contentsAction, 80, 55);
    place(m_indexAction, 140, 40);
    place(m_retraceAction, 185, 50);
    place(m_browseBackAction, 240, 60);
    place(m_browseForwardAction, 305, 60);

    m_pageCounter = new QLabel(area);
    m_pageCounter->setObjectName(QStringLiteral("pageCounter"));
    m_pageCounter->setAlignment(Qt::AlignCenter);
    m_pageCounter->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pageCounter->setFont(font1);
    m_pageCounter->setGeometry(370, ToolRowY, 90, ToolRowHeight);

    m_searchBox = new QLineEdit(area);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setFont(font1);
    m_searchBox->setGeometry(465, ToolRowY, 100, ToolRowHeight);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &MainWindow::searchFromReturnKey);

    place(m_searchAction, 570, 55);

    m_exactBox = new QCheckBox(QStringLiteral("Exact"), area);
    m_exactBox->setObjectName(QStringLiteral("exactBox"));
    m_exactBox->setFont(secondFont());
    m_exactBox->setGeometry(630, ToolRowY, 45, ToolRowHeight);
    // The desktop style's gap between box and caption would push "Exact" out of its 45 pixels.
    m_exactBox->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));

    place(m_viewInBrowserAction, 690, 100);
    place(m_warningsAction, 795, 140);
}

void MainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    for (int field = 0; field < 4; ++field) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("statusField%1").arg(field));
        label->setFixedWidth(StatusFieldWidths[field]);
        label->setTextFormat(Qt::PlainText);
        bar->addWidget(label);
        m_statusFields[field] = label;
    }
}

void MainWindow::createWebView(QWidget* area)
{
    // A profile of its own, kept in memory only: the pages are local files and leave nothing behind.
    m_profile = new QWebEngineProfile();
    m_page = new WebPage(m_profile, m_desktop);
    m_view = new QWebEngineView(area);
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setPage(m_page);
    updateAllowedFolders();

    connect(m_page, &WebPage::navigationAccepted, this, &MainWindow::viewNavigationAccepted);
    connect(m_view, &QWebEngineView::urlChanged, this, &MainWindow::viewUrlChanged);
    connect(m_view, &QWebEngineView::titleChanged, this, &MainWindow::viewTitleChanged);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &MainWindow::viewLoadingChanged);
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, &MainWindow::viewScrolled);
    connect(m_page, &QWebEnginePage::printRequested, this, &MainWindow::printRequested);

    m_currentAddress = QStringLiteral("about:blank");
    m_lastViewUrl = QUrl(m_currentAddress);
    m_view->setUrl(m_lastViewUrl);
}

void MainWindow::placeWindow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The inner area below the menu bar is 1024 x (screen height - 200).
    const int innerHeight = std::max(screenArea.height() - 200, ToolFrameHeight + WebViewBottomGap + 100);
    resize(ToolFrameWidth, menuBar()->sizeHint().height() + innerHeight);
    QRect frame = frameGeometry();
    frame.moveCenter(screenArea.center());
    move(frame.topLeft());
}

void MainWindow::layOutArea()
{
    const int height = std::max(0, m_area->height() - WebViewTop - WebViewBottomGap);
    m_view->setGeometry(0, WebViewTop, m_area->width(), height);
}

bool MainWindow::isInsideView(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && m_view != nullptr && (widget == m_view || m_view->isAncestorOf(widget));
}

void MainWindow::updateActions()
{
    for (QAction* action : { m_contentsAction, m_indexAction, m_retraceAction, m_searchAction,
             m_viewInBrowserAction, m_warningsAction })
        action->setEnabled(m_guideControlsEnabled);
    m_searchBox->setEnabled(m_guideControlsEnabled);
    m_exactBox->setEnabled(m_guideControlsEnabled);
    m_browseBackAction->setEnabled(m_navigation.browseBackEnabled);
    m_browseForwardAction->setEnabled(m_navigation.browseForwardEnabled);
}

void MainWindow::showNavigationState()
{
    m_pageCounter->setText(m_navigation.counterText);
    m_statusFields[1]->setText(m_navigation.addressField);
}

void MainWindow::afterEvent()
{
    m_navigation.loopRefresh(m_currentAddress);
    showNavigationState();
    updateActions();
}

void MainWindow::apply(const NavigationRequest& request)
{
    navigateTo(request.address);
    if (request.focusView)
        m_view->setFocus();
    afterEvent();
}

void MainWindow::navigateTo(const QString& address)
{
    // An empty address is ignored, as the view does.
    if (address.isEmpty())
        return;
    m_currentAddress = address;
    m_arrivalDone = false;
    m_view->setUrl(urlFromAddress(address));
}

QString MainWindow::pageSetFolderPath() const
{
    return toQString(convert::pageSetFolderFor(m_program, m_guide.PageSetFolderName));
}

void MainWindow::updateAllowedFolders()
{
    QStringList folders { toQString(m_program.WorkFolder) };
    if (!m_guide.PageSetFolderName.empty()) {
        folders.append(
            toQString(convert::withTrailingSlash(m_program.ProgramFolder) + m_guide.PageSetFolderName));
        folders.append(toQString(m_guide.pageSetFolder));
    }
    m_page->setAllowedFolders(folders);
}

// ---- Conversion -------------------------------------------------------------------------------

void MainWindow::openGuideFromCommandLine(const QString& path)
{
    // Events handled during a run (the progress window's repaints, the emulator's wait) never start
    // a second run over the same state.
    if (m_converting)
        return;
    // The run keeps the path as given; an absolute one keeps the last-used folder meaningful.
    m_program.GuidePath = toText(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
    m_program.pathFromCommandLine = true;
    runConversion();
}

bool MainWindow::openDroppedFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || m_converting)
        return false;
    const QString name = urls.first().toLocalFile();
    if (name.isEmpty() || !isGuideExtension(name))
        return false;
    m_program.GuidePath = toText(name);
    m_program.pathFromDrop = true;
    runConversion();
    return true;
}

void MainWindow::openWithDialog()
{
    if (m_converting)
        return;
    runConversion();
}

void MainWindow::runConversion()
{
    m_converting = true;
    m_pendingFirstAddress.clear();
    convert::RunContext run { m_program, m_guide, *m_userInterface, m_unpacker.get() };
    const convert::RunResult result = convert::ConvertGuide(run);
    m_converting = false;
    if (m_closeAfterConversion) {
        close();
        return;
    }
    if (result.failure)
        m_desktop.showMessage(this, QStringLiteral("Error!"), writeFailureText(*result.failure));
    if (!m_pendingFirstAddress.isEmpty()) {
        // The first page is loaded once the whole run, index page included, has written its files.
        navigateTo(std::exchange(m_pendingFirstAddress, QString()));
    }
    afterEvent();
}

void MainWindow::conversionAccepted()
{
    m_searchExport->clearSearchHits();
    m_guideControlsEnabled = true;
    m_navigation.conversionAccepted();
    m_historyWindow->clearLines();
    updateActions();
}

void MainWindow::firstPassFinished(const convert::FirstPassReport& report)
{
    const QString folder = toQString(report.pageSetFolder);
    const QString firstPage = toQString(report.FirstPageName);
    m_navigation.firstPassFinished(report.PageCount, folder + u'/' + firstPage);
    m_statusFields[0]->setText(GuideFilePrefix + toQString(report.guideFileName));
    m_statusFields[2]->setText(WarningsPrefix + QString::number(report.warningCount));
    updateAllowedFolders();
    m_pendingFirstAddress = pageAddress(folder, firstPage);
    m_view->setFocus();
    showNavigationState();
    updateActions();
}

void MainWindow::conversionFinished()
{
}

void MainWindow::showGeneratedPage(const QString& path)
{
    // The view is pointed at the plain path; the address it shows and the history keep is the one the
    // viewer forms for every local page.
    navigateTo(fileAddress(path));
    m_navigation.generatedPageShown();
    afterEvent();
}

void MainWindow::showPrintPending()
{
    m_navigation.printPending();
    showNavigationState();
    updateActions();
}

// ---- Web view events --------------------------------------------------------------------------

void MainWindow::viewNavigationAccepted(const QUrl& url)
{
    if (m_converting)
        return;
    m_arrivalDone = false;
    const QString address = addressFromUrl(url);
    // The view's URL form of an address the program formed stays in the program's form.
    if (!isSameLocation(address, m_currentAddress))
        m_currentAddress = address;
    afterEvent();
}

void MainWindow::viewUrlChanged(const QUrl& url)
{
    if (m_converting)
        return;
    const bool sameDocument = isSameDocumentMove(m_lastViewUrl, url);
    m_lastViewUrl = url;
    const QString address = addressFromUrl(url);
    if (!isSameLocation(address, m_currentAddress))
        m_currentAddress = address;
    afterEvent();
    // A jump to a line of the page already shown loads nothing and brings no new title.
    if (sameDocument)
        pageArrived(m_view->title());
}

void MainWindow::viewTitleChanged(const QString& title)
{
    if (m_converting || isStandInTitle(title, m_view->url()))
        return;
    pageArrived(title);
}

void MainWindow::viewLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (m_converting || m_arrivalDone)
        return;
    if (loading.status() != QWebEngineLoadingInfo::LoadSucceededStatus
        && loading.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    // The end of an earlier load, overtaken by the address now being loaded, is no arrival.
    if (!isSameLocation(addressFromUrl(loading.url()), m_currentAddress))
        return;
    // A page without a title of its own still arrives.
    const QString title = m_view->title();
    pageArrived(isStandInTitle(title, loading.url()) ? QString() : title);
}

void MainWindow::viewScrolled()
{
    if (m_guide.PageCount > 0)
        m_statusFields[3]->setText(ScrollPrefix + QString::number(qRound(m_page->scrollPosition().y())));
}

void MainWindow::pageArrived(const QString& title)
{
    m_arrivalDone = true;
    afterEvent();
    const Navigation::Arrival arrival = m_navigation.pageArrived(m_currentAddress, title);
    setWindowTitle(arrival.windowTitle);
    if (!arrival.historyWindowLine.isEmpty())
        m_historyWindow->appendLine(arrival.historyWindowLine);
    showNavigationState();
    updateActions();
    viewScrolled();
    emit pageArrivalHandled(m_currentAddress);
}

void MainWindow::printRequested()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The view prints in the background and uses the printer until it reports printFinished.
    if (m_desktop.choosePrinter(this, *m_printer))
        m_view->print(m_printer.get());
}

// ---- Commands ---------------------------------------------------------------------------------

void MainWindow::quit()
{
    runExitSequence();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The progress window lets the window manager's close through while pages are written; the
    // exit sequence would remove the work folder under the running conversion, so it waits.
    if (m_converting) {
        m_closeAfterConversion = true;
        event->ignore();
        return;
    }
    runExitSequence();
    event->accept();
}

void MainWindow::runExitSequence()
{
    if (m_exitFlag)
        return;
    m_exitFlag = true;
    if (m_warningsWindow)
        m_warningsWindow->close();
    m_historyWindow->hide();
    convert::removeTree(m_program.WorkFolder);
    if (!convert::writeConfiguration(m_program))
        qCInfo(lcMainWindow) << "the configuration file could not be written";
    emit exitFinished();
}

void MainWindow::toggleRemoveBadChars(bool checked)
{
    m_program.RemoveBadChars = checked ? 1 : 0;
}

void MainWindow::showGuideInformation()
{
    m_desktop.showMessage(
        this, guideInformationTitle(), guideInformationText(m_guide.GuideInfoList, m_program.GuidePath));
}

void MainWindow::showAbout()
{
    m_desktop.showMessage(this, aboutTitle(), aboutText());
}

void MainWindow::toggleHistoryWindow(bool checked)
{
    if (checked)
        m_historyWindow->showCentred();
    else
        m_historyWindow->hide();
}

void MainWindow::openSettings()
{
    SettingsDialog dialog(m_program, m_desktop, m_settingsWarningShown, this);
    dialog.exec();
    updateAllowedFolders();
}

void MainWindow::openReadme()
{
    const convert::Text name = convert::Text(convert::ApplicationName) + u"_readme.txt";
    convert::Text path = m_program.ProgramFolder + name;
    if (!convert::fileExists(path))
        path = m_program.DataFolder + name;
    m_desktop.openExternally(QUrl::fromLocalFile(toQString(path)));
}

void MainWindow::openHomePage()
{
    m_desktop.openExternally(QUrl(toQString(convert::ProjectHomePage)));
}

void MainWindow::openDonationPage()
{
    m_desktop.openExternally(QUrl(toQString(convert::ProjectDonationPage)));
}

void MainWindow::copySelection()
{
    m_view->triggerPageAction(QWebEnginePage::Copy);
}

void MainWindow::contents()
{
    apply(m_navigation.contents());
}

void MainWindow::index()
{
    apply(m_navigation.index(pageSetFolderPath()));
}

void MainWindow::retrace()
{
    apply(m_navigation.retrace(m_guide.NodeCount(), m_currentAddress));
}

void MainWindow::browseBack()
{
    apply(m_navigation.browseBack(m_currentAddress));
}

void MainWindow::browseForward()
{
    apply(m_navigation.browseForward(m_currentAddress));
}

void MainWindow::historyLineClicked(const QString& line)
{
    apply(m_navigation.historyLineClicked(line, pageSetFolderPath()));
}

void MainWindow::toggleWarningsWindow(bool checked)
{
    if (!checked) {
        if (m_warningsWindow)
            m_warningsWindow->close();
        return;
    }
    if (m_warningsWindow)
        m_warningsWindow->close();
    auto* window = new WarningsWindow(warningsWindowLines(m_guide.warningList.entries()), this);
    window->move(frameGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
    if (m_warningsWindowPosition.x() > 0 && m_warningsWindowPosition.y() > 0)
        window->move(m_warningsWindowPosition);
    connect(window, &WarningsWindow::moved, this,
        [this](const QPoint& position) { m_warningsWindowPosition = position; });
    connect(window, &QObject::destroyed, this, [this] {
        // Closed by the window system rather than by the toggle: the button comes up again.
        const QSignalBlocker blocker(m_warningsAction);
        m_warningsAction->setChecked(false);
    });
    m_warningsWindow = window;
    window->show();
}

void MainWindow::viewInBrowser()
{
    const QString address = m_history.firstAddress();
    if (address.isEmpty())
        return;
    m_desktop.openExternally(urlFromAddress(address));
}

void MainWindow::searchFromButton()
{
    if (!m_searchBox->text().isEmpty())
        startSearch();
}

void MainWindow::searchFromReturnKey()
{
    // The box reports Return only when it has the keyboard focus; elsewhere Return is the focused
    // control's own (a button in the page, for one).
    if (!m_searchBox->text().isEmpty())
        startSearch();
}

void MainWindow::startSearch()
{
    const bool exact = m_exactBox->isChecked();
    const QString SearchTerm = toQString(searchexport::prepareSearchTerm(toText(m_searchBox->text()), exact));
    m_searchExport->search(SearchTerm, exact);
    afterEvent();
}

// ---- Events of the whole program ---------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_area)
            layOutArea();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        // Widgets only: the same click also passes the window that holds them.
        if (!watched->isWidgetType())
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::BackButton && mouse->button() != Qt::ForwardButton) {
            if (event->type() == QEvent::MouseButtonRelease && isInsideView(watched))
                m_page->noteUserInput();
            break;
        }
        // The view would otherwise walk its own history behind the program's back.
        if (event->type() == QEvent::MouseButtonRelease)
            retrace();
        return true;
    }
    case QEvent::KeyPress:
        if (isInsideView(watched))
            m_page->noteUserInput();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (isWidgetOf(watched, this) && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (isWidgetOf(watched, this) && drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            const QList<QUrl> urls = drop->mimeData()->urls();
            // The drop's source waits for this event to return; the conversion runs after it.
            QTimer::singleShot(0, this, [this, urls] { openDroppedFiles(urls); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tessarine::shell
