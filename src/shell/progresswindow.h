#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessarine::shell {

// The borderless window that shows a conversion's progress, with a Cancel button beside the label and
// the bar. The conversion runs on a thread of its own; the window is updated through the window's
// event loop like any other.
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
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] int maximum() const;
    [[nodiscard]] int value() const;

signals:
    void cancelRequested();

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tessarine::shell
