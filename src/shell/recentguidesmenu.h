#pragma once

#include <QMenu>
#include <QStringList>

namespace tessarine::shell {

// "Recent guides": the guides opened last, newest first and numbered for the keyboard, each shown by
// its file name and folder; then "Clear list".
class RecentGuidesMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentGuidesMenu(QWidget* parent);

    void setGuides(const QStringList& paths);
    [[nodiscard]] const QStringList& guides() const { return m_paths; }

signals:
    void guideChosen(const QString& path);
    void clearRequested();

private:
    QStringList m_paths;
};

} // namespace tessarine::shell
