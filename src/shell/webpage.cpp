#include "shell/webpage.h"

#include "shell/desktop.h"
#include "shell/externallink.h"
#include "shell/qtext.h"
#include "shell/welcomepage.h"

#include <QDir>
#include <QLoggingCategory>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcWebPage, "tessarine.webpage")

namespace {

// As long as a browser lets a click open a window.
constexpr qint64 UserActivationMs = 5000;

// An alert does not say which button raised it, and all buttons of a line with several links
// into other files raise the first one's alert. A listener in the program's own script world
// notes the label of the button pressed last, before the button's own script runs.
QWebEngineScript clickedLabelScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("tessarine-clicked-label"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral(
        "document.addEventListener('click', function (event) {"
        "  var target = event.target;"
        "  window.tessarineClickedLabel = (target && target.tagName === 'INPUT') ? target.value : '';"
        "}, true);"));
    return script;
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https")
        || scheme == QStringLiteral("ftp");
}

bool isInsideFolders(const QString& localPath, const QStringList& folders)
{
    const QString path = QDir::cleanPath(localPath);
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(folder);
        if (root.isEmpty() || !root.startsWith(u'/'))
            continue;
        if (path == root || path.startsWith(root == QStringLiteral("/") ? root : root + u'/'))
            return true;
    }
    return false;
}

// Every request a page makes, from its stylesheet to a script's fetch, passes here; anything that is
// not one of the allowed local files is refused before it is loaded.
class WebPage::RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    explicit RequestGuard(const WebPage& page, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_page(page)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (m_page.isAllowedUrl(info.requestUrl()))
            return;
        qCDebug(lcWebPage) << "blocked request for" << info.requestUrl().toDisplayString();
        info.block(true);
    }

private:
    const WebPage& m_page;
};

WebPage::WebPage(QWebEngineProfile* profile, Desktop& desktop, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_desktop(desktop)
{
    QWebEngineSettings* pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    pageSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);

    m_requestGuard = new RequestGuard(*this, this);
    setUrlRequestInterceptor(m_requestGuard);
    scripts().insert(clickedLabelScript());
}

WebPage::~WebPage()
{
    setUrlRequestInterceptor(nullptr);
}

void WebPage::setAllowedFolders(const QStringList& folders)
{
    m_allowedFolders = folders;
}

bool WebPage::isAllowedUrl(const QUrl& url) const
{
    if (url.scheme() == QStringLiteral("about") && url.path() == QStringLiteral("blank"))
        return true;
    return url.isLocalFile() && isInsideFolders(url.toLocalFile(), m_allowedFolders);
}

void WebPage::noteUserInput()
{
    m_sinceUserInput.start();
}

bool WebPage::followsUserInput() const
{
    return m_sinceUserInput.isValid() && m_sinceUserInput.elapsed() < UserActivationMs;
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (url.scheme() == toQString(ProgramLinkScheme)) {
        // Like a web link, only the user's own click counts.
        if (type == NavigationTypeLinkClicked && isMainFrame && followsUserInput())
            emit programLinkClicked(url);
        return false;
    }
    if (isWebAddress(url)) {
        // Only a user's click leaves the program; a script cannot send the user anywhere.
        if (type == NavigationTypeLinkClicked && followsUserInput())
            m_desktop.openExternally(url);
        else
            qCInfo(lcWebPage) << "refused to leave for" << url.toDisplayString();
        return false;
    }
    if (!isAllowedUrl(url)) {
        qCInfo(lcWebPage) << "refused to show" << url.toDisplayString();
        return false;
    }
    // A hit of the search results: the viewer loads the page itself and then marks the hit.
    if (isMainFrame && url.isLocalFile() && url.hasQuery()) {
        emit localPageWithQueryRequested(url);
        return false;
    }
    if (isMainFrame)
        emit navigationAccepted(url);
    return true;
}

void WebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    if (!parseExternalLinkAlert(message)) {
        QWebEnginePage::javaScriptAlert(securityOrigin, message);
        return;
    }
    // The page goes on at once; the label is fetched after the alert has returned.
    runJavaScript(QStringLiteral("window.tessarineClickedLabel || ''"), QWebEngineScript::ApplicationWorld,
                  [this, message](const QVariant& label) {
                      runJavaScript(QStringLiteral("window.tessarineClickedLabel = ''"),
                                    QWebEngineScript::ApplicationWorld);
                      emit externalLinkClicked(message, label.toString());
                  });
}

QWebEnginePage* WebPage::createWindow(WebWindowType /*type*/)
{
    return nullptr;
}

} // namespace tessarine::shell
