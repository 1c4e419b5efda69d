/*
 * Builds the page's context menu from the view's last request, with link and selection deciding
 * what is offered.
 */
#include "shell/viewcontextmenu.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>

namespace tessarine::shell {

QMenu* createViewContextMenu(QWebEngineView* view, QAction* copyAction, QAction* findAction,
                             const std::function<void(const QUrl&)>& openLink, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("viewContextMenu"));
    // The menu deletes itself once closed, so the caller must not keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);

    // Without a request there is no link entry and Copy is disabled.
    const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
    const QUrl link = request != nullptr ? request->linkUrl() : QUrl();
    const bool hasSelection = request != nullptr && !request->selectedText().isEmpty();

    if (link.isValid()) {
        // Link and callback are captured by value, because the entry is triggered after this
        // function has returned.
        menu->addAction(QStringLiteral("Open Link"), menu, [openLink, link] { openLink(link); });
        menu->addSeparator();
    }
    // A separate action, so disabling it leaves copyAction itself enabled.
    QAction* copy = menu->addAction(copyAction->text(), copyAction, &QAction::trigger);
    copy->setShortcut(copyAction->shortcut());
    copy->setEnabled(hasSelection);
    QAction* selectAll = menu->addAction(QStringLiteral("Select All"), view,
                                         [view] { view->triggerPageAction(QWebEnginePage::SelectAll); });
    selectAll->setShortcut(QKeySequence::SelectAll);
    menu->addSeparator();
    menu->addAction(findAction);
    return menu;
}

} // namespace tessarine::shell
