#pragma once

#include <QUrl>
#include <functional>

class QAction;
class QMenu;
class QWebEngineView;
class QWidget;

namespace tessarine::shell {

// The web view's right-click menu, built for the place clicked, with only what works in the viewer:
// Open Link (on a link), Copy (enabled when text is selected), Select All, and Find in Page. The
// view's own menu would offer Back and Forward around the viewer's history, and "Save page" and
// "View page source", which do nothing here. The menu deletes itself when it closes.
QMenu* createViewContextMenu(QWebEngineView* view, QAction* copyAction, QAction* findAction,
                             const std::function<void(const QUrl&)>& openLink, QWidget* parent);

} // namespace tessarine::shell
