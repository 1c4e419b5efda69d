#pragma once

#include <QLabel>

namespace tessarine::shell {

// A one-line label that gives up width when its row is short of it: it then shows its text shortened
// in the middle, so both ends of a long page address stay readable; text() and the tooltip keep the
// whole text.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    [[nodiscard]] QSize minimumSizeHint() const override;
    // The text as shown at the label's width.
    [[nodiscard]] QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessarine::shell
