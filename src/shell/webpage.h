#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWebEnginePage>

class QWebEngineProfile;

namespace tessarine::shell {

class Desktop;

// True when the local path lies inside one of the folders (after "." and ".." are resolved).
bool isInsideFolders(const QString& localPath, const QStringList& folders);
// http, https and ftp: addresses the desktop's web browser opens.
bool isWebAddress(const QUrl& url);

// The page of the viewer's web view. It decides what a page may do: show the guide's pages, its index
// and the program's search, print and welcome pages; hand a clicked web or ftp address to the
// desktop's web browser while the view stays; report a click on one of the program's own links; load
// nothing else, neither from the network nor from other local files, whatever a page's script asks
// for.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebPage(QWebEngineProfile* profile, Desktop& desktop, QObject* parent = nullptr);
    ~WebPage() override;

    // The folders whose files may be shown and loaded: the work folder and the PageSet folder.
    void setAllowedFolders(const QStringList& folders);
    [[nodiscard]] const QStringList& allowedFolders() const { return m_allowedFolders; }
    [[nodiscard]] bool isAllowedUrl(const QUrl& url) const;

    // The user clicked or pressed a key in the view. A web address is handed to the browser only
    // shortly after that, so a page's script cannot open the browser on its own.
    void noteUserInput();
    [[nodiscard]] bool followsUserInput() const;

signals:
    // A navigation of the main frame was accepted; its URL is the address now being loaded.
    void navigationAccepted(const QUrl& url);
    // A link to an allowed local page with a query (a hit of the search results) was followed; the
    // page was not loaded, so the viewer loads it under its own address.
    void localPageWithQueryRequested(const QUrl& url);
    // A button of a link into another file was pressed: its alert's text, and the button's label as
    // the page shows it (empty when the press came from no button).
    void externalLinkClicked(const QString& alertMessage, const QString& label);
    // The user clicked one of the program's own links (the welcome page's); nothing is loaded.
    void programLinkClicked(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The alerts of links into other files become externalLinkClicked; every other alert is shown.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;

private:
    class RequestGuard;

    Desktop& m_desktop;
    QElapsedTimer m_sinceUserInput;
    QStringList m_allowedFolders;
    RequestGuard* m_requestGuard = nullptr;
};

} // namespace tessarine::shell
