// The floor under the viewer's first page: a bare web view, made as the viewer makes it (a profile
// of its own, a page, a view, a blank load first), showing one local page. Prints the milliseconds
// from the process's start to that page's load, so bench/viewer/first-page.sh and the viewer's
// "tessarine.timing" log can be read against what the web engine alone needs on the machine:
//
//   xvfb-run -a tessarine-engine-floor PAGE.html
#include "shell/launchtiming.h"
#include "shell/startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace tessarine;
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    if (QApplication::arguments().size() != 2) {
        std::fputs("usage: tessarine-engine-floor PAGE.html\n", stderr);
        return 2;
    }
    const QUrl page = QUrl::fromLocalFile(QFileInfo(QApplication::arguments().at(1)).absoluteFilePath());
    auto* profile = new QWebEngineProfile(&application);
    auto* webPage = new QWebEnginePage(profile, profile);
    QWebEngineView view;
    view.setPage(webPage);
    view.resize(1024, 700);
    webPage->setUrl(QUrl(QStringLiteral("about:blank")));
    view.show();
    bool blankDone = false;
    QObject::connect(webPage, &QWebEnginePage::loadFinished, &application, [&](bool) {
        if (!blankDone) {
            blankDone = true;
            webPage->setUrl(page);
            return;
        }
        std::printf("%.0f ms\n", shell::millisecondsSinceLaunch());
        QApplication::quit();
    });
    QTimer::singleShot(60000, &application, &QApplication::quit);
    const int status = QApplication::exec();
    view.setPage(nullptr);
    return status;
}
