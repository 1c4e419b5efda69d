/*
 * Rebuilds the whole menu from a list of paths whenever setGuides() is called, and reports choices
 * through signals. The list itself is not changed by a click; the receiver has to call setGuides()
 * with the new one.
 */
#include "shell/recentguidesmenu.h"

#include <QFileInfo>

namespace tessarine::shell {

RecentGuidesMenu::RecentGuidesMenu(QWidget* parent)
    : QMenu(QStringLiteral("Recent guides"), parent)
{
    setObjectName(QStringLiteral("recentGuidesMenu"));
    setToolTipsVisible(true);
    // Gives the new menu its disabled placeholder line at once.
    setGuides({});
}

void RecentGuidesMenu::setGuides(const QStringList& paths)
{
    m_paths = paths;
    // Deletes the old actions owned by the menu, and their connections with them.
    clear();
    int number = 0;
    for (const QString& path : paths) {
        ++number;
        const QFileInfo file(path);
        // A '&' in a name would otherwise underline the letter after it.
        QString name = file.fileName();
        name.replace(u'&', QStringLiteral("&&"));
        QString folder = file.path();
        folder.replace(u'&', QStringLiteral("&&"));
        // Entries 1 to 9 use their own digit as the key; the tenth shows 10 and answers to 0.
        const QString prefix = number < 10 ? QStringLiteral("&%1  ").arg(number) : QStringLiteral("1&0  ");
        QAction* action = addAction(prefix + name + QStringLiteral("   (") + folder + u')');
        action->setToolTip(path);
        // The path is captured by value, because the loop's reference is gone by the time the
        // action is triggered.
        connect(action, &QAction::triggered, this, [this, path] { emit guideChosen(path); });
    }
    if (paths.isEmpty()) {
        addAction(QStringLiteral("No guides opened yet"))->setEnabled(false);
        return;
    }
    addSeparator();
    QAction* clearList = addAction(QStringLiteral("Clear list"));
    clearList->setObjectName(QStringLiteral("clearRecentGuidesAction"));
    clearList->setToolTip(QStringLiteral("Forget the recent guides and the pages they were left at"));
    connect(clearList, &QAction::triggered, this, &RecentGuidesMenu::clearRequested);
}

} // namespace tessarine::shell
