#include "shell/findbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace tessarine::shell {

FindBar::FindBar(QWebEnginePage* page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);

    auto* label = new QLabel(QStringLiteral("Find:"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setPlaceholderText(QStringLiteral("Text in this page"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    label->setBuddy(m_field);

    const auto makeButton = [this](const QString& name, const QString& text, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        return button;
    };
    m_previousButton = makeButton(QStringLiteral("findPreviousButton"), QStringLiteral("Previous"),
                                  QStringLiteral("Go to the place before this one (Shift+Return)"));
    m_nextButton = makeButton(QStringLiteral("findNextButton"), QStringLiteral("Next"),
                              QStringLiteral("Go to the next place (Return)"));
    m_matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCaseBox"));
    m_matchCase->setToolTip(QStringLiteral("Find only text in the same capitals and small letters"));
    m_hitCount = new QLabel(this);
    m_hitCount->setObjectName(QStringLiteral("findHitCount"));
    auto* closeButton = makeButton(QStringLiteral("findCloseButton"), QStringLiteral("\u2715"),
                                   QStringLiteral("Close the find bar (Esc)"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_previousButton);
    layout->addWidget(m_nextButton);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_hitCount);
    layout->addStretch(0);
    layout->addWidget(closeButton);

    connect(m_field, &QLineEdit::textChanged, this, [this] { find(false); });
    connect(m_nextButton, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_previousButton, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_matchCase, &QCheckBox::toggled, this, [this] {
        // The view would go on with the old search's places; a new one starts from the top.
        m_page->findText(QString());
        find(false);
    });
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    connect(m_page, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    // A page's title arrives before its text; the search waits for the whole page.
    connect(m_page, &QWebEnginePage::loadFinished, this, &FindBar::searchAgain);
    hide();
}

void FindBar::open()
{
    const bool wasHidden = isHidden();
    show();
    if (wasHidden)
        searchAgain();
    m_field->selectAll();
    m_field->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::close()
{
    if (isHidden())
        return;
    hide();
    m_page->findText(QString());
    m_hitCount->clear();
    emit closed();
}

void FindBar::findNext()
{
    find(false);
}

void FindBar::findPrevious()
{
    find(true);
}

void FindBar::searchAgain()
{
    if (isHidden())
        return;
    m_page->findText(QString());
    find(false);
}

QString FindBar::hitCountText() const
{
    return m_hitCount->text();
}

QString FindBar::hitCountText(int activeMatch, int numberOfMatches)
{
    if (numberOfMatches <= 0)
        return QStringLiteral("No matches");
    return QStringLiteral("%1 of %2").arg(activeMatch).arg(numberOfMatches);
}

void FindBar::find(bool backward)
{
    const QString text = m_field->text();
    if (text.isEmpty()) {
        m_page->findText(QString());
        m_hitCount->clear();
        return;
    }
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (m_matchCase->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    m_page->findText(text, flags);
}

void FindBar::showResult(const QWebEngineFindTextResult& result)
{
    // The result of taking the highlight away, or of a search overtaken by an emptied field.
    if (isHidden() || m_field->text().isEmpty())
        return;
    m_hitCount->setText(hitCountText(result.activeMatch(), result.numberOfMatches()));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessarine::shell
