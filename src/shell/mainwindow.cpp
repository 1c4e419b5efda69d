#include "shell/mainwindow.h"

#include "base/paths.h"
#include "convert/conversionrun.h"
#include "convert/pagesetstamp.h"
#include "convert/unpacker.h"
#include "search_export/search.h"
#include "shell/addresses.h"
#include "shell/backgroundconversion.h"
#include "shell/desktop.h"
#include "shell/elidinglabel.h"
#include "shell/externallink.h"
#include "shell/findbar.h"
#include "shell/fonts.h"
#include "shell/historywindow.h"
#include "shell/hithighlighter.h"
#include "shell/infoboxes.h"
#include "shell/inputblocker.h"
#include "shell/launchtiming.h"
#include "shell/pageprinter.h"
#include "shell/progresswindow.h"
#include "shell/qtext.h"
#include "shell/recentguidesmenu.h"
#include "shell/searchexportactions.h"
#include "shell/settingsdialog.h"
#include "shell/shelluserinterface.h"
#include "shell/toolrow.h"
#include "shell/unpacklogwindow.h"
#include "shell/viewcontextmenu.h"
#include "shell/warningswindow.h"
#include "shell/webpage.h"
#include "shell/welcomepage.h"
#include "state/configfile.h"
#include "state/platformfolders.h"
#include "state/programinfo.h"

#ifdef TESSARINE_HAVE_UNPACK
#include "shell/shellunpacklog.h"
#include "shell/workerunpacklog.h"
#include "unpack/packedguideunpacker.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWheelEvent>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcMainWindow, "tessarine.mainwindow")

namespace {

constexpr int ToolFrameWidth = 1024;
// The web view starts one pixel below the tool row.
constexpr int WebViewGap = 1;
// The web view ends this far above the status bar, as its height rule (screen height - status bar
// - 260) gives for a window of screen height - 200.
constexpr int WebViewBottomGap = 20;

const QString GuideFilePrefix = QStringLiteral("AmigaGuide File: ");
const QString WarningsPrefix = QStringLiteral("Warning(s): ");
const QString ScrollPrefix = QStringLiteral("#");

bool isGuideExtension(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    return extension == QStringLiteral("guide") || extension == QStringLiteral("pp")
        || extension == QStringLiteral("xpk");
}

// A guide named otherwise, such as the "readme" of an archive: its first command opens it. Only a
// plain file is read: a dropped pipe would hold the window until something wrote into it.
bool startsLikeAGuide(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = QByteArrayLiteral("@database");
    return file.read(start.size()).compare(start, Qt::CaseInsensitive) == 0;
}

QString withShortcuts(const QString& tip, const QAction* action)
{
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys.append(key.toString(QKeySequence::NativeText));
    return keys.isEmpty() ? tip : tip + QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + u')';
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

// The folder a page address lies in; empty for other addresses.
QString folderOfAddress(const QString& address)
{
    const QUrl url = urlFromAddress(address);
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).path() : QString();
}

// A node name in the NodeTable's key form: no blanks, lower case, "´" for an apostrophe.
QString nodeKey(const QString& node)
{
    QString key = node.toLower();
    key.remove(u' ');
    key.replace(u'\'', QChar(0x00B4));
    return key;
}

// Puts a mark before body line `line` of the page and scrolls it to the top, as the anchor of a
// link into the same guide would. Body lines count from the line after the start-of-data
// marker; the anchor lines the converter put in are no body lines.
QString scrollToLineScript(int line)
{
    return QStringLiteral(R"((function (line) {
  var named = document.getElementsByName(String(line));
  if (named.length > 0) { named[0].scrollIntoView(); return true; }
  var anchorsBefore = 0;
  document.querySelectorAll('a[name]').forEach(function (a) { if (Number(a.name) < line) ++anchorsBefore; });
  var breaks = line + anchorsBefore;
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT | NodeFilter.SHOW_TEXT);
  var started = false;
  for (var node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!started) { started = node.nodeType === Node.COMMENT_NODE && node.data.trim() === 'Start actual data'; continue; }
    if (node.nodeType !== Node.TEXT_NODE) continue;
    var text = node.data;
    for (var at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
      if (--breaks > 0) continue;
      var mark = document.createElement('span');
      mark.id = 'tessarine-line';
      var rest = node.splitText(at + 1);
      rest.parentNode.insertBefore(mark, rest);
      mark.scrollIntoView();
      return true;
    }
  }
  return false;
})(%1))")
        .arg(line);
}

QString writeFailureText(const convert::Error& failure)
{
    return QStringLiteral("The pages of this guide could not be written:\n")
        + QString::fromStdString(failure.path.string()) + QStringLiteral("\n")
        + QString::fromStdString(failure.message);
}

} // namespace

MainWindow::MainWindow(convert::ProgramState& program, convert::GuideState& guide, Desktop& desktop,
                       const QString& guideToOpen, QWidget* parent)
    : QMainWindow(parent)
    , m_program(program)
    , m_guide(guide)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setAcceptDrops(true);

    m_userInterface = std::make_unique<ShellUserInterface>(*this, desktop);
    m_searchExport = std::make_unique<SearchExportActions>(program, guide, *this, *m_userInterface, desktop);
    m_unpacker = createGuideUnpacker();
    m_conversion = new BackgroundConversion(*m_userInterface, m_unpacker.get(), this);
    connect(m_conversion, &BackgroundConversion::finished, this, &MainWindow::takeConversionResult);

    createActions();
    createMenus();

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("viewerArea"));
    m_area->installEventFilter(this);
    setCentralWidget(m_area);
    createToolRow(m_area);
    createStatusBar();

    m_historyWindow = new HistoryWindow(this);
    connect(m_historyWindow, &HistoryWindow::lineClicked, this, &MainWindow::historyLineClicked);
    connect(m_historyWindow, &HistoryWindow::closedByWindowSystem, this,
            [this] { m_historyAction->setChecked(false); });

    m_inputBlocker = new InputBlocker(this);
    ProgressWindow& progress = m_userInterface->progressWindow();
    m_inputBlocker->letThrough(&progress);
    connect(&progress, &ProgressWindow::cancelRequested, this, &MainWindow::stopConversion);
#ifdef TESSARINE_HAVE_UNPACK
    m_inputBlocker->letThrough(m_unpackLog->window());
#endif

    // Extra mouse buttons and dropped files count in every window of the program. Installed before
    // a conversion installs the input blocker, which must see the user's input first.
    qApp->installEventFilter(this);

    // The web engine takes the longest to start, and the guide converts on a thread of its own
    // meanwhile; the page is shown once both are ready.
    if (!guideToOpen.isNull())
        openGuideFromCommandLine(guideToOpen);
    createWebView(m_area);
    updateActions();
    placeWindow();
}

MainWindow::~MainWindow()
{
    // A run still going stops before what it uses goes.
    delete m_conversion;
    m_conversion = nullptr;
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
    m_workerUnpackLog = std::make_unique<WorkerUnpackLog>(*m_unpackLog, this);
    return std::make_unique<unpack::PackedGuideUnpacker>(*m_workerUnpackLog);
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
    // A tooltip says what the command does, with its keys; the caption alone says too little.
    const auto explain
        = [](QAction* action, const QString& tip) { action->setToolTip(withShortcuts(tip, action)); };

    m_openAction = makeAction(QStringLiteral("openAction"), QStringLiteral("Open File (*.guide)..."),
                              &MainWindow::openWithDialog);
    m_openAction->setIconText(QStringLiteral("Open File..."));
    m_openAction->setShortcut(QKeySequence::Open);
    explain(m_openAction, QStringLiteral("Choose a guide file and show it"));
    m_saveTextAction
        = makeAction(QStringLiteral("saveTextAction"), QStringLiteral("Save as single textfile..."),
                     [this] { m_searchExport->exportGuide(0); });
    m_printAction
        = makeAction(QStringLiteral("printAction"), QStringLiteral("Print..."), &MainWindow::printCommand);
    m_printAction->setShortcut(QKeySequence::Print);
    m_quitAction = makeAction(QStringLiteral("quitAction"), QStringLiteral("Quit"), &MainWindow::quit);
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_removeBadCharsAction = new QAction(QStringLiteral("Remove Bad Chars (slower loading) ON/OFF"), this);
    m_removeBadCharsAction->setObjectName(QStringLiteral("removeBadCharsAction"));
    m_removeBadCharsAction->setCheckable(true);
    connect(m_removeBadCharsAction, &QAction::toggled, this, &MainWindow::toggleRemoveBadChars);
    m_settingsAction = makeAction(QStringLiteral("settingsAction"),
                                  QStringLiteral("Configure Tessarine / WinUAE for XPK Unpacking..."),
                                  &MainWindow::openSettings);

    m_historyAction = new QAction(QStringLiteral("Guide Browse History..."), this);
    m_historyAction->setObjectName(QStringLiteral("historyAction"));
    m_historyAction->setCheckable(true);
    connect(m_historyAction, &QAction::toggled, this, &MainWindow::toggleHistoryWindow);
    m_guideInfoAction
        = makeAction(QStringLiteral("guideInfoAction"), QStringLiteral("About Current .GUIDE..."),
                     &MainWindow::showGuideInformation);

    const QString name = toQString(convert::ApplicationName);
    m_aboutAction
        = makeAction(QStringLiteral("aboutAction"), QStringLiteral("About ") + name + QStringLiteral("..."),
                     &MainWindow::showAbout);
    m_readmeAction = makeAction(QStringLiteral("readmeAction"),
                                QStringLiteral("View the .readme for ") + name, &MainWindow::openReadme);
    m_manualAction = makeAction(QStringLiteral("manualAction"), name + QStringLiteral(" Manual"),
                                &MainWindow::openManual);
    m_manualAction->setShortcut(QKeySequence::HelpContents);
    m_homePageAction = makeAction(QStringLiteral("homePageAction"),
                                  QStringLiteral("Visit the Author's website (")
                                      + toQString(convert::ProjectHomePage) + QStringLiteral(")..."),
                                  &MainWindow::openHomePage);
    m_donationAction = makeAction(QStringLiteral("donationAction"),
                                  QStringLiteral("Happy with ") + name
                                      + QStringLiteral("? Please donate through PayPal..."),
                                  &MainWindow::openDonationPage);

    m_copyAction
        = makeAction(QStringLiteral("copyAction"), QStringLiteral("Copy"), &MainWindow::copySelection);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_copyAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_copyAction);

    m_contentsAction
        = makeAction(QStringLiteral("contentsAction"), QStringLiteral("Contents"), &MainWindow::contents);
    m_contentsAction->setShortcut(QKeySequence(Qt::Key_Home));
    explain(m_contentsAction, QStringLiteral("Show the guide's first page"));
    m_indexAction = makeAction(QStringLiteral("indexAction"), QStringLiteral("Index"), &MainWindow::index);
    m_indexAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    explain(m_indexAction, QStringLiteral("List every button of the guide, sorted"));
    m_retraceAction
        = makeAction(QStringLiteral("retraceAction"), QStringLiteral("Retrace"), &MainWindow::retrace);
    m_retraceAction->setShortcuts({ QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace) });
    explain(m_retraceAction, QStringLiteral("Go back to the page shown before"));
    m_forwardAction
        = makeAction(QStringLiteral("forwardAction"), QStringLiteral("Forward"), &MainWindow::forward);
    m_forwardAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    explain(m_forwardAction, QStringLiteral("Go forward again to the page left with Retrace"));
    m_browseBackAction
        = makeAction(QStringLiteral("browseBackAction"), QStringLiteral("Browse <"), &MainWindow::browseBack);
    explain(m_browseBackAction, QStringLiteral("Show the node before this one in the guide"));
    m_browseForwardAction = makeAction(QStringLiteral("browseForwardAction"), QStringLiteral("Browse >"),
                                       &MainWindow::browseForward);
    explain(m_browseForwardAction, QStringLiteral("Show the node after this one in the guide"));
    m_searchAction
        = makeAction(QStringLiteral("searchAction"), QStringLiteral("Search"), &MainWindow::searchFromButton);
    explain(m_searchAction, QStringLiteral("List every line of the guide that holds the text in the box"));
    m_viewInBrowserAction = makeAction(QStringLiteral("viewInBrowserAction"),
                                       QStringLiteral("View in browser..."), &MainWindow::viewInBrowser);
    m_viewInBrowserAction->setIconText(m_viewInBrowserAction->text());
    explain(m_viewInBrowserAction, QStringLiteral("Open the guide's first page in your web browser"));

    m_warningsAction = new QAction(QStringLiteral("Show Warnings (on/off)"), this);
    m_warningsAction->setObjectName(QStringLiteral("warningsAction"));
    m_warningsAction->setCheckable(true);
    explain(m_warningsAction, QStringLiteral("Show or hide what the conversion noticed in this guide"));
    connect(m_warningsAction, &QAction::toggled, this, &MainWindow::toggleWarningsWindow);

    m_findAction = makeAction(QStringLiteral("findAction"), QStringLiteral("Find in Page..."),
                              &MainWindow::findInPage);
    m_findAction->setShortcut(QKeySequence::Find);
    m_zoomInAction = makeAction(QStringLiteral("zoomInAction"), QStringLiteral("Zoom In"),
                                [this] { setZoomPercent(steppedZoom(zoomPercent(), 1)); });
    // Ctrl+= as well: on many keyboards "+" needs Shift.
    m_zoomInAction->setShortcuts({ QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    m_zoomOutAction = makeAction(QStringLiteral("zoomOutAction"), QStringLiteral("Zoom Out"),
                                 [this] { setZoomPercent(steppedZoom(zoomPercent(), -1)); });
    m_zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    m_zoomResetAction = makeAction(QStringLiteral("zoomResetAction"), QStringLiteral("Actual Size"),
                                   [this] { setZoomPercent(convert::ViewerMemory::DefaultZoomPercent); });
    m_zoomResetAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    m_recentMenu = new RecentGuidesMenu(this);
    connect(m_recentMenu, &RecentGuidesMenu::guideChosen, this, &MainWindow::openGuideWithoutDialog);
    connect(m_recentMenu, &RecentGuidesMenu::clearRequested, this, &MainWindow::clearRecentGuides);
}

void MainWindow::createMenus()
{
    QMenu* project = menuBar()->addMenu(QStringLiteral("Project"));
    project->addAction(m_openAction);
    project->addMenu(m_recentMenu);
    project->addSeparator();
    project->addAction(m_saveTextAction);
    project->addSeparator();
    project->addAction(m_printAction);
    project->addSeparator();
    project->addAction(m_quitAction);

    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->addAction(m_retraceAction);
    view->addAction(m_forwardAction);
    view->addSeparator();
    view->addAction(m_contentsAction);
    view->addAction(m_indexAction);
    view->addAction(m_browseBackAction);
    view->addAction(m_browseForwardAction);
    view->addSeparator();
    view->addAction(m_findAction);
    view->addSeparator();
    view->addAction(m_zoomInAction);
    view->addAction(m_zoomOutAction);
    view->addAction(m_zoomResetAction);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("Settings"));
    settings->addAction(m_removeBadCharsAction);
    settings->addAction(m_settingsAction);

    QMenu* information = menuBar()->addMenu(QStringLiteral("Information"));
    information->addAction(m_historyAction);
    information->addAction(m_guideInfoAction);

    QMenu* program = menuBar()->addMenu(toQString(convert::TitlePrefix) + toQString(convert::VersionText));
    program->addAction(m_aboutAction);
    program->addAction(m_readmeAction);
    program->addAction(m_manualAction);
    program->addSeparator();
    program->addAction(m_homePageAction);
    program->addAction(m_donationAction);
}

void MainWindow::createToolRow(QWidget* area)
{
    m_toolRow = new ToolRow(area);
    m_toolRow->setObjectName(QStringLiteral("toolFrame"));
    m_toolRow->setGeometry(0, 0, ToolFrameWidth, ToolRow::OneLineHeight);

    const QFont font1 = firstFont();
    const auto place = [this, &font1](QAction* action, int x, int width, bool keepWithPrevious = false) {
        auto* button = new QToolButton(m_toolRow);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFont(font1);
        m_toolRow->addControl(button, x, width, keepWithPrevious);
        return button;
    };
    // Forward sits beside Retrace; the controls after it moved right to make room.
    place(m_openAction, 10, 65);
    place(m_contentsAction, 80, 55);
    place(m_indexAction, 140, 40);
    place(m_retraceAction, 185, 50);
    place(m_forwardAction, 240, 55, true);
    place(m_browseBackAction, 300, 60);
    place(m_browseForwardAction, 365, 60, true);

    m_pageCounter = new QLabel(m_toolRow);
    m_pageCounter->setObjectName(QStringLiteral("pageCounter"));
    m_pageCounter->setAlignment(Qt::AlignCenter);
    m_pageCounter->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pageCounter->setFont(font1);
    m_pageCounter->setToolTip(QStringLiteral("The page shown and the guide's number of pages"));
    m_toolRow->addControl(m_pageCounter, 430, 90);

    m_searchBox = new QLineEdit(m_toolRow);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setFont(font1);
    m_searchBox->setToolTip(QStringLiteral("Text to look for in the whole guide; Return searches"));
    m_toolRow->addControl(m_searchBox, 525, 100);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &MainWindow::searchFromReturnKey);

    place(m_searchAction, 630, 55, true);

    m_exactBox = new QCheckBox(QStringLiteral("Exact"), m_toolRow);
    m_exactBox->setObjectName(QStringLiteral("exactBox"));
    m_exactBox->setFont(secondFont());
    m_exactBox->setToolTip(QStringLiteral("Find the text only as a whole word, in the same capitals"));
    // The desktop style's gap between box and caption would push "Exact" out of its 45 pixels.
    m_exactBox->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    m_toolRow->addControl(m_exactBox, 690, 45, true);

    place(m_viewInBrowserAction, 750, 100);
    place(m_warningsAction, 855, 140);
}

void MainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    // Each field is as wide as its text, so a long guide name or 10,168 warnings show whole; the page
    // address takes the width left over and is shortened in the middle when it does not fit.
    for (int field = 0; field < 4; ++field) {
        QLabel* label = field == 1 ? new ElidingLabel(bar) : new QLabel(bar);
        label->setObjectName(QStringLiteral("statusField%1").arg(field));
        label->setTextFormat(Qt::PlainText);
        bar->addWidget(label, field == 1 ? 1 : 0);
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
    connect(m_page, &WebPage::externalLinkClicked, this, &MainWindow::followExternalLink);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            scrollToPendingLine();
    });
    connect(m_page, &WebPage::programLinkClicked, this, &MainWindow::programLinkClicked);

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &MainWindow::showViewContextMenu);

    m_findBar = new FindBar(m_page, area);
    connect(m_findBar, &FindBar::closed, this, [this] {
        layOutArea();
        m_view->setFocus();
    });

    m_hitHighlighter = new HitHighlighter(m_page, this);
    m_pagePrinter = new PagePrinter(m_view, this);
    connect(m_pagePrinter, &PagePrinter::finished, this, [this](bool success, const QString& target) {
        if (!success)
            m_desktop.showMessage(this, QStringLiteral("Error!"),
                                  QStringLiteral("The page could not be printed to:\n") + target);
        emit printFinished(success, target);
    });
    // Queued: the page is still deciding on the link when it reports it.
    connect(m_page, &WebPage::localPageWithQueryRequested, this, &MainWindow::openSearchHit,
            Qt::QueuedConnection);

    m_currentAddress = QStringLiteral("about:blank");
    m_lastViewUrl = QUrl(m_currentAddress);
    // A guide converted while the engine started goes straight to its first page; otherwise a blank
    // page has the engine start its page process meanwhile.
    if (!m_conversion->endIfDone())
        m_view->setUrl(m_lastViewUrl);
    noteLaunchStep("web view made");
}

void MainWindow::placeWindow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The inner area below the menu bar is 1024 x (screen height - 200).
    const int innerHeight
        = std::max(screenArea.height() - 200, ToolRow::OneLineHeight + WebViewBottomGap + 100);
    resize(ToolFrameWidth, menuBar()->sizeHint().height() + innerHeight);
    QRect frame = frameGeometry();
    frame.moveCenter(screenArea.center());
    move(frame.topLeft());
}

void MainWindow::layOutArea()
{
    const int width = m_area->width();
    const int toolRowHeight = m_toolRow->heightForWidth(width);
    m_toolRow->setGeometry(0, 0, width, toolRowHeight);
    // The web view comes last while the window is built (see the constructor).
    if (m_view == nullptr)
        return;
    const int top = toolRowHeight + WebViewGap;
    // The find bar takes its room from the page, between the page and the status bar.
    const int findBarHeight = m_findBar->isHidden() ? 0 : m_findBar->sizeHint().height();
    const int height = std::max(0, m_area->height() - top - WebViewBottomGap - findBarHeight);
    m_view->setGeometry(0, top, width, height);
    if (findBarHeight > 0)
        m_findBar->setGeometry(0, top + height, width, findBarHeight);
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
    m_forwardAction->setEnabled(m_guideControlsEnabled && m_navigation.canGoForward());
}

void MainWindow::showNavigationState()
{
    m_pageCounter->setText(m_navigation.counterText);
    m_statusFields[1]->setText(m_navigation.addressField);
    m_statusFields[1]->setToolTip(m_navigation.addressField);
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
    if (m_page == nullptr)
        return;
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
    // One run at a time; a hand-over that comes meanwhile waits (openHandedOverGuides).
    if (isConverting())
        return;
    // The run keeps the path as given; an absolute one keeps the last-used folder meaningful.
    convert::ProgramState run = m_program;
    run.GuidePath = toText(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
    run.pathFromCommandLine = true;
    runConversion(run, AfterConversion());
}

bool MainWindow::openDroppedFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || isConverting())
        return false;
    const QString name = urls.first().toLocalFile();
    if (name.isEmpty() || !(isGuideExtension(name) || startsLikeAGuide(name)))
        return false;
    convert::ProgramState run = m_program;
    run.GuidePath = toText(name);
    run.pathFromDrop = true;
    runConversion(run, AfterConversion());
    return true;
}

void MainWindow::openWithDialog()
{
    if (isConverting())
        return;
    runConversion(m_program, AfterConversion());
}

void MainWindow::openHandedOverGuide(const QString& path)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A box that waits for the user stays above the window it blocks.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    if (path.isEmpty())
        return;
    m_handedOverGuides.append(path);
    openHandedOverGuides();
}

void MainWindow::openHandedOverGuides()
{
    // A hand-over arrives through the event loop, which also turns under a conversion's progress
    // window and under every box that waits for the user; the guide opens once they are done.
    if (isConverting() || QApplication::activeModalWidget() != nullptr) {
        if (!m_handOverRetryPending) {
            m_handOverRetryPending = true;
            QTimer::singleShot(250, this, [this] {
                m_handOverRetryPending = false;
                openHandedOverGuides();
            });
        }
        return;
    }
    while (!m_handedOverGuides.isEmpty())
        openGuideFromCommandLine(m_handedOverGuides.takeFirst());
}

void MainWindow::followExternalLink(const QString& alertMessage, const QString& label)
{
    if (isConverting() || m_program.GuidePath.empty())
        return;
    LinkContext context;
    context.guidePath = toQString(m_program.GuidePath);
    context.pageNumber = pageNumberFromFilePart(m_currentAddress);
    for (const convert::AssignRow& row : m_program.assigns)
        context.assigns.append({ toQString(row.name), assignFolderList(toQString(row.folders)) });
    const std::optional<LinkDecision> decision = decideExternalLink(alertMessage, label, context);
    if (!decision)
        return;
    switch (decision->kind) {
    case LinkDecision::Kind::Refuse:
        m_desktop.showMessage(this, decision->title, decision->text);
        return;
    case LinkDecision::Kind::OpenDocument:
        // As with web addresses, only a user's click hands a file to another program.
        if (!m_page->followsUserInput()) {
            qCInfo(lcMainWindow) << "refused to open" << decision->file << "without a click";
            return;
        }
        if (!m_desktop.openDocument(decision->file))
            m_desktop.showMessage(this, decision->title, decision->text);
        return;
    case LinkDecision::Kind::OpenGuide:
        openLinkedGuide(decision->file, decision->node, decision->line);
        return;
    }
}

bool MainWindow::isCurrentGuide(const QString& path) const
{
    if (m_guide.pageSetFolder.empty() || m_program.GuidePath.empty())
        return false;
    const QString current = toQString(m_program.GuidePath);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return (!canonical.isEmpty() && canonical == QFileInfo(current).canonicalFilePath())
        || QFileInfo(path).absoluteFilePath() == QFileInfo(current).absoluteFilePath();
}

bool MainWindow::showPagesOfStamp(const QString& path, const QString& pageSetFolder, bool onlyWhenUnchanged)
{
    const convert::Text guidePath = toText(path);
    const convert::Text folder = toText(pageSetFolder);
    const std::optional<convert::PageSetStamp> stamp = convert::readPageSetStamp(folder);
    if (!stamp || !stamp->complete)
        return false;
    const QString owner = toQString(stamp->source.path);
    const bool namesGuide
        = owner == QFileInfo(path).absoluteFilePath() || owner == QFileInfo(path).canonicalFilePath();
    const bool fits = onlyWhenUnchanged ? convert::isStampCurrent(*stamp, m_program, guidePath) : namesGuide;
    if (!fits)
        return false;
    convert::GuideState restored;
    if (!convert::restoreGuideState(*stamp, restored, toText(QFileInfo(pageSetFolder).fileName()), folder))
        return false;
    m_guide = std::move(restored);
    m_program.GuidePath = guidePath;
    m_program.LastGuideFolder = convert::Text(convert::folderPart(guidePath));
    m_searchExport->clearSearchHits();
    convert::FirstPassReport report;
    report.guideFileName = convert::Text(convert::filePart(guidePath));
    report.pageSetFolder = m_guide.pageSetFolder;
    report.FirstPageName = m_guide.FirstPageName;
    report.PageCount = m_guide.PageCount;
    report.warningCount = m_guide.sortedWarningCount;
    firstPassFinished(report);
    m_pendingFirstAddress.clear();
    conversionFinished();
    return true;
}

void MainWindow::makeGuideCurrent(const QString& path, std::function<void(bool)> then)
{
    if (isCurrentGuide(path)) {
        then(true);
        return;
    }
    // Pages converted before from this guide, as it stands now, are shown as they are.
    const convert::Text guidePath = toText(path);
    const convert::Text folderName = convert::choosePageSetFolderName(m_program, guidePath);
    if (showPagesOfStamp(path, toQString(convert::pageSetFolderFor(m_program, folderName)), true)) {
        then(true);
        return;
    }
    if (isConverting())
        return;

    convert::ProgramState run = m_program;
    run.GuidePath = guidePath;
    run.pathFromCommandLine = true;
    // The caller shows a page of its own choice, and the history stays; when the intake refuses the
    // guide it says why, and the guide shown stays as it was, its path too.
    AfterConversion after;
    after.showFirstPage = false;
    after.keepHistory = true;
    after.keepProgramUnlessConverted = true;
    after.then = std::move(then);
    runConversion(run, std::move(after));
}

void MainWindow::showGuideOfFolder(const QString& pageSetFolder, std::function<void()> then)
{
    if (pageSetFolder.isEmpty() || pageSetFolder == toQString(m_guide.pageSetFolder)) {
        then();
        return;
    }
    const auto guide = m_guideOfFolder.constFind(pageSetFolder);
    if (guide == m_guideOfFolder.constEnd()) {
        then();
        return;
    }
    // The pages as they were shown, even when the guide has changed or gone since; converted again
    // only when they are gone.
    if (showPagesOfStamp(guide.value(), pageSetFolder, false)) {
        then();
        return;
    }
    makeGuideCurrent(guide.value(), [then = std::move(then)](bool) { then(); });
}

void MainWindow::openLinkedGuide(const QString& path, const QString& node, int line)
{
    makeGuideCurrent(path, [this, node, line](bool isCurrent) {
        if (isCurrent)
            showLinkedNode(node, line);
    });
}

void MainWindow::showLinkedNode(const QString& node, int line)
{
    convert::Text page;
    if (node.isEmpty() || !m_guide.nodeTable.lookup(toText(nodeKey(node)), page))
        page = m_guide.FirstPageName;
    QString address = pageAddress(toQString(m_guide.pageSetFolder), toQString(page));
    const bool samePage = isSameLocation(address, m_currentAddress.section(u'#', 0, 0));
    if (line > 0)
        address += u'#' + QString::number(line);
    m_pendingLineAddress = line > 0 ? address : QString();
    m_pendingLine = line;
    navigateTo(address);
    m_view->setFocus();
    afterEvent();
    // A line of the page already shown loads nothing.
    if (samePage)
        scrollToPendingLine();
}

void MainWindow::scrollToPendingLine()
{
    if (m_pendingLine <= 0 || !isSameLocation(m_pendingLineAddress, m_currentAddress))
        return;
    m_page->runJavaScript(scrollToLineScript(m_pendingLine), QWebEngineScript::ApplicationWorld);
    m_pendingLine = 0;
    m_pendingLineAddress.clear();
}

void MainWindow::openGuideWithoutDialog(const QString& path)
{
    if (isConverting())
        return;
    convert::ProgramState run = m_program;
    run.GuidePath = toText(path);
    run.pathFromCommandLine = true;
    runConversion(run, AfterConversion());
}

bool MainWindow::isConverting() const
{
    return m_conversion != nullptr && m_conversion->isRunning();
}

void MainWindow::stopConversion()
{
    if (!isConverting())
        return;
    m_userInterface->progressWindow().cancelButton()->setEnabled(false);
    m_conversion->requestStop();
}

void MainWindow::runConversion(const convert::ProgramState& run, AfterConversion after)
{
    // The run changes its own copy of the program's state (the guide's path, the last folder, the
    // macros); the window takes that over when the run has ended, unless it was stopped.
    if (!m_conversion->start(run))
        return;
    m_afterConversion = std::move(after);
    m_pendingFirstAddress.clear();
    m_inputBlocker->install();
}

void MainWindow::takeConversionResult()
{
    noteLaunchStep("conversion ended");
    m_inputBlocker->remove();
    m_userInterface->progressClose();
    BackgroundConversion::Result result = m_conversion->takeResult();
    AfterConversion after = std::exchange(m_afterConversion, AfterConversion());
    const convert::RunOutcome outcome = result.outcome;
    // A run that wrote its pages only in part (a later pass failed) still shows them, as a run in
    // place would; one that failed before its first pass was over shows nothing of them.
    const bool shown = outcome == convert::RunOutcome::Converted
        || (outcome == convert::RunOutcome::WriteFailed && result.finished);
    if (shown) {
        takeOverRunState(m_program, std::move(result.program));
        m_guide = std::move(result.guide);
        m_keepHistory = after.keepHistory;
        if (result.accepted)
            conversionAccepted();
        m_keepHistory = false;
        if (result.firstPassReport) {
            // The report named the staging folder the pages were written to; they are in place now.
            result.firstPassReport->pageSetFolder = m_guide.pageSetFolder;
            firstPassFinished(*result.firstPassReport);
        }
        if (result.finished)
            conversionFinished();
    } else if (outcome != convert::RunOutcome::Stopped && !after.keepProgramUnlessConverted) {
        // The guide shown stays; the program keeps what the run noted of the file it refused.
        takeOverRunState(m_program, std::move(result.program));
    }
    if (m_closeAfterConversion) {
        emit conversionEnded();
        close();
        return;
    }
    if (result.failure)
        m_desktop.showMessage(this, QStringLiteral("Error!"), writeFailureText(*result.failure));
    // The first page is loaded once the whole run, index page included, has written its files.
    const QString first = std::exchange(m_pendingFirstAddress, QString());
    if (!first.isEmpty() && after.showFirstPage)
        navigateTo(first);
    afterEvent();
    if (after.then && outcome != convert::RunOutcome::Stopped)
        after.then(shown);
    emit conversionEnded();
}

void MainWindow::conversionAccepted()
{
    m_searchExport->clearSearchHits();
    m_guideControlsEnabled = true;
    if (m_keepHistory) {
        m_navigation.browseForwardEnabled = true;
    } else {
        m_navigation.conversionAccepted();
        m_historyWindow->clearLines();
    }
    // The window lists the guide being converted; it fills again when its first pass is over.
    if (m_warningsWindow)
        m_warningsWindow->setLines({});
    m_pendingRestore.reset();
    m_shownGuidePath.clear();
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
    if (m_warningsWindow)
        m_warningsWindow->setLines(warningsWindowLines(m_guide.warningList.entries()));
    rememberGuideOpened();
    m_view->setFocus();
    showNavigationState();
    updateActions();
}

void MainWindow::conversionFinished()
{
    m_guideOfFolder.insert(toQString(m_guide.pageSetFolder), toQString(m_program.GuidePath));
    // Warnings of the resolution pass come after the first pass's.
    if (m_warningsWindow)
        m_warningsWindow->setLines(warningsWindowLines(m_guide.warningList.entries()));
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
    m_arrivalDone = false;
    const QString address = addressFromUrl(url);
    // The view's URL form of an address the program formed stays in the program's form.
    if (!isSameLocation(address, m_currentAddress))
        m_currentAddress = address;
    afterEvent();
}

void MainWindow::viewUrlChanged(const QUrl& url)
{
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
    if (isStandInTitle(title, m_view->url()))
        return;
    pageArrived(title);
}

void MainWindow::viewLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (m_arrivalDone)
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
    rememberPageShown();
}

void MainWindow::pageArrived(const QString& title)
{
    m_arrivalDone = true;
    if (isWelcomePageShown()) {
        // The welcome page is no page of a guide: no history, no counter.
        setWindowTitle(title.isEmpty() ? QStringLiteral("Untitled") : title);
        emit pageArrivalHandled(m_currentAddress);
        return;
    }
    afterEvent();
    const Navigation::Arrival arrival = m_navigation.pageArrived(m_currentAddress, title);
    setWindowTitle(arrival.windowTitle);
    if (!arrival.historyWindowLine.isEmpty())
        m_historyWindow->appendLine(arrival.historyWindowLine, folderOfAddress(m_currentAddress));
    showNavigationState();
    updateActions();
    const bool restoring = continueRestore(m_currentAddress);
    viewScrolled();
    emit pageArrivalHandled(m_currentAddress);
    if (restoring) {
        // The first page is in the history; the page the guide was left at follows at once.
        navigateTo(m_pendingRestore->address);
        afterEvent();
    }
}

void MainWindow::printRequested()
{
    // The printer is in use until the print has finished.
    if (m_pagePrinter->isPrinting())
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_desktop.choosePrinter(this, *m_printer))
        m_pagePrinter->print(*m_printer);
}

void MainWindow::printCommand()
{
    // Without a guide the export says so.
    if (m_guide.PageCount <= 0) {
        m_searchExport->exportGuide(1);
        return;
    }
    const std::optional<PrintScope> scope = m_desktop.choosePrintScope(this);
    if (!scope)
        return;
    if (*scope == PrintScope::WholeGuide)
        m_searchExport->exportGuide(1);
    else
        printRequested();
}

void MainWindow::openSearchHit(const QUrl& url)
{
    const std::optional<SearchHitTarget> target = searchHitTarget(url);
    const QUrl page = target ? target->page : url.adjusted(QUrl::RemoveQuery);
    if (target)
        m_hitHighlighter->expect(*target);
    navigateTo(addressFromUrl(page));
    afterEvent();
}

// ---- Commands ---------------------------------------------------------------------------------

void MainWindow::quit()
{
    if (isConverting()) {
        close();
        return;
    }
    runExitSequence();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The exit sequence would remove the work folder under the running conversion: the run is
    // stopped first, and the window closes when it has ended.
    if (isConverting()) {
        m_closeAfterConversion = true;
        stopConversion();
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
    rememberWindowPlace();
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
    m_desktop.showMessage(this, guideInformationTitle(),
                          guideInformationText(m_guide.GuideInfoList, m_program.GuidePath));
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
    // After a link into another guide, Contents is that guide's first page.
    QString first;
    if (!m_guide.pageSetFolder.empty() && !m_history.firstAddress().isEmpty()
        && folderOfAddress(m_history.firstAddress()) != toQString(m_guide.pageSetFolder))
        first = pageAddress(toQString(m_guide.pageSetFolder), toQString(m_guide.FirstPageName));
    apply(m_navigation.contents(first));
}

void MainWindow::index()
{
    apply(m_navigation.index(pageSetFolderPath()));
}

void MainWindow::retrace()
{
    // The page Retrace goes back to may belong to the guide a link came from; that guide may have to
    // be converted again first.
    const auto goBack = [this] { apply(m_navigation.retrace(m_guide.NodeCount(), m_currentAddress)); };
    if (m_history.HistoryIndex() >= 1 && m_guide.NodeCount() > 0)
        showGuideOfFolder(folderOfAddress(m_history.addressPart(m_history.HistoryIndex() - 1)), goBack);
    else
        goBack();
}

void MainWindow::forward()
{
    apply(m_navigation.forward(m_guide.NodeCount()));
}

void MainWindow::findInPage()
{
    m_findBar->open();
    layOutArea();
}

void MainWindow::openManual()
{
    const convert::Text name = convert::Text(convert::ApplicationName) + u".guide";
    convert::Text path = m_program.ProgramFolder + name;
    if (!convert::fileExists(path))
        path = m_program.DataFolder + name;
    openGuideWithoutDialog(toQString(path));
}

void MainWindow::programLinkClicked(const QUrl& url)
{
    // Only the welcome page has links of the program's own; a guide's page cannot use them.
    if (!isWelcomePageShown())
        return;
    const std::optional<WelcomeCommand> command = welcomeCommand(url);
    if (!command)
        return;
    switch (command->kind) {
    case WelcomeCommand::Kind::OpenFile:
        openWithDialog();
        break;
    case WelcomeCommand::Kind::Manual:
        openManual();
        break;
    case WelcomeCommand::Kind::RecentGuide: {
        const std::vector<convert::Text> recent = m_program.memory.recentGuides();
        if (command->recentIndex < static_cast<int>(recent.size()))
            openGuideWithoutDialog(toQString(recent[static_cast<std::size_t>(command->recentIndex)]));
        break;
    }
    }
}

void MainWindow::openLink(const QUrl& url)
{
    // The user chose it in the menu: a web address goes to the browser, a page of the guide is shown.
    if (isWebAddress(url))
        m_desktop.openExternally(url);
    else if (m_page->isAllowedUrl(url))
        navigateTo(addressFromUrl(url));
    afterEvent();
}

void MainWindow::showViewContextMenu(const QPoint& position)
{
    QMenu* menu = createViewContextMenu(
        m_view, m_copyAction, m_findAction, [this](const QUrl& url) { openLink(url); }, this);
    menu->popup(m_view->mapToGlobal(position));
}

int MainWindow::zoomPercent() const
{
    return m_program.memory.zoomPercent();
}

void MainWindow::setZoomPercent(int percent)
{
    m_program.memory.setZoomPercent(percent);
    m_page->setZoomFactor(m_program.memory.zoomPercent() / 100.0);
}

void MainWindow::warningPageClicked(const QString& pageFileName)
{
    if (m_guide.PageSetFolderName.empty())
        return;
    navigateTo(pageAddress(pageSetFolderPath(), pageFileName));
    afterEvent();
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
    // A line of another guide's page opens it in that guide's folder; the shown guide's lines follow
    // the folder setting as it is now.
    const QString folder = m_historyWindow->folderOfCurrentLine();
    const bool isOtherGuide
        = !folder.isEmpty() && folder != toQString(m_guide.pageSetFolder) && m_guideOfFolder.contains(folder);
    const auto goThere = [this, line, folder, isOtherGuide] {
        apply(m_navigation.historyLineClicked(line, isOtherGuide ? folder : pageSetFolderPath()));
    };
    if (isOtherGuide)
        showGuideOfFolder(folder, goThere);
    else
        goThere();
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
    connect(window, &WarningsWindow::pageLinkClicked, this, &MainWindow::warningPageClicked);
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

// ---- Memory and the welcome page ---------------------------------------------------------------

void MainWindow::restoreRememberedPlace()
{
    setZoomPercent(m_program.memory.zoomPercent());
    refreshRecentGuides();
    const convert::WindowPlace& place = m_program.memory.window;
    if (place.width <= 0 || place.height <= 0)
        return;
    const QRect remembered(place.x, place.y, place.width, place.height);
    // A screen that is gone since (a laptop away from its monitor) leaves the window where it is.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(remembered)) {
            setGeometry(remembered);
            break;
        }
    }
    if (place.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::rememberWindowPlace()
{
    const QRect normal = normalGeometry();
    if (normal.width() <= 0 || normal.height() <= 0)
        return;
    m_program.memory.window = { normal.x(), normal.y(), normal.width(), normal.height(), isMaximized() };
}

void MainWindow::rememberGuideOpened()
{
    m_shownGuidePath = toQString(m_program.GuidePath);
    m_pendingRestore.reset();
    m_program.memory.noteGuideOpened(m_program.GuidePath);
    if (const convert::RememberedGuide* remembered = m_program.memory.find(m_program.GuidePath);
        remembered != nullptr && !remembered->page.empty()) {
        const QString folder = pageSetFolderPath();
        const QString page = toQString(remembered->page);
        // A guide that became shorter may have lost the page.
        if (QFileInfo(folder + u'/' + page).isFile())
            m_pendingRestore
                = PendingRestore { m_pendingFirstAddress, pageAddress(folder, page), remembered->scrollY };
    }
    refreshRecentGuides();
}

bool MainWindow::continueRestore(const QString& address)
{
    if (!m_pendingRestore)
        return false;
    if (isSameLocation(address, m_pendingRestore->address)) {
        const int scrollY = m_pendingRestore->scrollY;
        m_pendingRestore.reset();
        if (scrollY > 0) {
            // The page may still be laid out; the scroll waits for its end.
            m_page->runJavaScript(
                QStringLiteral("(function () { var go = function () { window.scrollTo(0, %1); };"
                               " if (document.readyState === 'complete') go();"
                               " else window.addEventListener('load', go); })();")
                    .arg(scrollY));
        }
        return false;
    }
    if (isSameLocation(address, m_pendingRestore->firstAddress))
        return true;
    // The reader went elsewhere before the remembered page came.
    m_pendingRestore.reset();
    return false;
}

void MainWindow::rememberPageShown()
{
    if (m_pendingRestore || m_shownGuidePath.isEmpty() || m_guide.PageSetFolderName.empty())
        return;
    // Only the guide's own pages; the search, print and welcome pages lie elsewhere.
    const QUrl url = urlFromAddress(m_currentAddress);
    if (!url.isLocalFile())
        return;
    const QFileInfo file(url.toLocalFile());
    if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(pageSetFolderPath()))
        return;
    // The page's own scroll offset, in the page's pixels whatever the zoom.
    const qreal zoom = m_page->zoomFactor() > 0 ? m_page->zoomFactor() : 1.0;
    const int scrollY = qRound(m_page->scrollPosition().y() / zoom);
    m_program.memory.notePage(toText(m_shownGuidePath), toText(file.fileName()), scrollY);
}

void MainWindow::refreshRecentGuides()
{
    QStringList paths;
    for (const convert::Text& path : m_program.memory.recentGuides())
        paths.append(toQString(path));
    m_recentMenu->setGuides(paths);
}

void MainWindow::clearRecentGuides()
{
    m_program.memory.forgetGuides();
    refreshRecentGuides();
    if (isWelcomePageShown())
        showWelcomePage();
}

QString MainWindow::welcomePagePath() const
{
    return toQString(m_program.WorkFolder) + welcomePageFileName();
}

bool MainWindow::isWelcomePageShown() const
{
    return isSameLocation(m_currentAddress, fileAddress(welcomePagePath()));
}

void MainWindow::showWelcomePage()
{
    if (m_program.WorkFolder.empty())
        return;
    QList<WelcomeGuide> guides;
    for (const convert::Text& path : m_program.memory.recentGuides()) {
        WelcomeGuide guide;
        guide.path = toQString(path);
        guide.exists = QFileInfo(guide.path).isFile();
        if (const convert::RememberedGuide* remembered = m_program.memory.find(path))
            guide.lastPage = toQString(remembered->page);
        guides.append(guide);
    }
    QFile file(welcomePagePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(welcomePageHtml(guides).toUtf8()) < 0) {
        qCInfo(lcMainWindow) << "the welcome page could not be written to" << file.fileName();
        return;
    }
    file.close();
    navigateTo(fileAddress(welcomePagePath()));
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
        if (event->type() == QEvent::MouseButtonRelease) {
            if (mouse->button() == Qt::BackButton)
                retrace();
            else
                forward();
        }
        return true;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier) || !isInsideView(watched))
            break;
        if (const int steps = m_wheelZoom.addTurn(wheel->angleDelta().y()); steps != 0)
            setZoomPercent(steppedZoom(zoomPercent(), steps));
        return true;
    }
    case QEvent::KeyPress:
        if (isInsideView(watched)) {
            m_page->noteUserInput();
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_findBar->isHidden()) {
                m_findBar->close();
                return true;
            }
        }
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
