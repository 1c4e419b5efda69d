#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEnginePage;

namespace tessarine::shell {

// Find in the page shown: a field that searches as one types, Next and Previous (Return and
// Shift+Return in the field), "Match case", and how many places match. Escape closes it and takes
// the highlight away. It works on whatever page the view shows; a page that arrives while it is open
// is searched again.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEnginePage* page, QWidget* parent);

    // Shows the bar with the keyboard focus in its field, which keeps the text searched last.
    void open();
    // Hides the bar and takes the highlight off the page.
    void close();
    void findNext();
    void findPrevious();
    // Runs the search again from the top, as on a page that has just been loaded.
    void searchAgain();

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] QCheckBox* matchCaseBox() const { return m_matchCase; }
    // "3 of 12", "No matches", or empty while nothing is searched.
    [[nodiscard]] QString hitCountText() const;

    // The hit count's text for the place shown (counted from 1) and the number of matches.
    static QString hitCountText(int activeMatch, int numberOfMatches);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult& result);

    QWebEnginePage* m_page;
    QLineEdit* m_field = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QLabel* m_hitCount = nullptr;
};

} // namespace tessarine::shell
