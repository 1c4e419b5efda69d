#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tessarine::shell {

// The borderless window that shows a conversion's progress. The conversion blocks the GUI thread,
// so the window repaints itself from the progress calls and lets no user input through.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* mainWindow);

    // Opens centred over the main window, still empty.
    void open();
    // The label "Loading " + SourceLabel and a bar from 0 to maximum.
    void start(const QString& label, int maximum);
    void setValue(int value);

    [[nodiscard]] QString label() const;
    [[nodiscard]] int maximum() const;
    [[nodiscard]] int value() const;

private:
    void repaintNow(bool force);

    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QElapsedTimer m_sinceRepaint;
};

} // namespace tessarine::shell
