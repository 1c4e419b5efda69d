#pragma once

#include <QString>
#include <QStringList>

namespace tessarine::shell {

// The pages visited in the open guide (HistoryList, oldest first, HistoryIndex the page shown) and
// the lines of the history window, which list the same visits by title but are never shortened.
// Retrace keeps the pages it steps back over above HistoryIndex, as a browser does, so Forward can
// return to them; a page reached any other way drops them. A plain class so the rules can be tested
// without a window.
class History {
public:
    // Slots 0..Capacity.
    static constexpr int Capacity = 1000;

    struct Recorded {
        bool recorded = false;
        // The line appended to the history window; empty for the search and print pages.
        QString windowLine;
    };

    struct RetraceStep {
        // Retrace ends at once: nothing visited before the current page.
        bool stopped = true;
        // The page to go back to; empty when its slot holds nothing.
        QString address;
    };

    History();

    // A new guide: every slot empty, HistoryIndex -1, no window lines.
    void reset();

    // Records a page that arrived in the view, dropping the pages Forward could have gone to. A page
    // equal to the entry at HistoryIndex (a reload, or the arrival after a Retrace or Forward) is not
    // recorded again.
    Recorded record(const QString& address, const QString& title);

    // Steps back one entry; the entry it leaves stays for Forward.
    RetraceStep retrace();
    // Steps forward again over an entry Retrace left; stopped when there is none.
    RetraceStep forward();
    [[nodiscard]] bool canGoForward() const;

    [[nodiscard]] int HistoryIndex() const { return m_historyIndex; }
    // "address|", or "" for an empty slot; index 0..Capacity. Slots above HistoryIndex hold the pages
    // Forward goes to.
    [[nodiscard]] QString entry(int index) const;
    // The text before the first "|" of an entry.
    [[nodiscard]] QString addressPart(int index) const;
    // The first page shown after the conversion: Contents and "View in browser..." go there.
    [[nodiscard]] QString firstAddress() const { return addressPart(0); }
    // The entries 0..HistoryIndex.
    [[nodiscard]] QStringList entries() const;

    [[nodiscard]] const QStringList& windowLines() const { return m_windowLines; }

    // The history window's last-clicked rule: true when the line differs from the one acted upon
    // last; the line is then remembered. Never reset, not even by a new guide.
    bool takeClickedLine(const QString& line);

private:
    QStringList m_slots;
    int m_historyIndex = -1;
    QStringList m_windowLines;
    QString m_lastClickedLine;
};

} // namespace tessarine::shell
