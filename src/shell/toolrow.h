#pragma once

#include <QFrame>
#include <QList>

namespace tessarine::shell {

// The row of controls above the page. Each control has its place and width in one line across a
// window 1024 pixels wide; in a narrower window the controls that no longer fit wrap onto further
// lines, keeping their order, widths and gaps, so every command stays in reach.
class ToolRow : public QFrame {
    Q_OBJECT
public:
    // The first line's controls sit this far down, and each is this high.
    static constexpr int FirstLineY = 13;
    static constexpr int ControlHeight = 20;
    // From one wrapped line to the next, and the height of a row of one line.
    static constexpr int LineStep = 25;
    static constexpr int OneLineHeight = 39;

    explicit ToolRow(QWidget* parent);

    // The control becomes a child of the row. One that keeps with the control before it wraps
    // together with it, so a search box never leaves its button behind.
    void addControl(QWidget* control, int x, int width, bool keepWithPrevious = false);
    // The row's height when it is this wide.
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Control {
        QWidget* widget;
        int x;
        int width;
        bool keepWithPrevious;
    };
    // Places the controls for the width; returns the number of lines used.
    int layOut(int width, bool move) const;

    QList<Control> m_controls;
};

} // namespace tessarine::shell
