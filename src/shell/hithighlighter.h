#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace tessarine::shell {

// Where a link of the search results leads: a body line of a page, and the term to mark there.
struct SearchHitTarget {
    QUrl page; // the page's URL without the query
    int lineNumber = 0;
    QString term;
    bool exact = false;
};

// The hit a link of the search results names in its query (see searchpage.h), or nullopt for any
// other URL.
std::optional<SearchHitTarget> searchHitTarget(const QUrl& url);

// The script that marks a hit in a loaded page: it finds the body line (counted as the search counts
// it, from the start-of-data marker), marks each match of the term there as the search finds them
// (whole words, case kept, when exact), button labels included, and scrolls the first mark, or the
// line when nothing could be marked, into the middle of the view. Its value is the number of marks.
QString hitScript(const SearchHitTarget& target);

// Opens search hits: once the page a hit leads to has loaded, runs hitScript on it.
class HitHighlighter : public QObject {
    Q_OBJECT
public:
    explicit HitHighlighter(QWebEnginePage* page, QObject* parent = nullptr);

    // The next load of target.page shows this hit. A later expect() or a load of another page drops it.
    void expect(const SearchHitTarget& target);

signals:
    // The hit's page has loaded and `marks` matches were marked (0 when the line held none).
    void hitShown(int marks);

private:
    void loadingChanged(const QWebEngineLoadingInfo& loading);

    QWebEnginePage* m_page;
    std::optional<SearchHitTarget> m_pending;
};

} // namespace tessarine::shell
