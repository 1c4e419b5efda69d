/*
 * Turns a list of warnings into plain text lines and shows them in a fixed-size window, where a
 * page file named at the end of a line becomes a link. The list is first thinned by
 * warningsWindowLines. For each line it gets, setLines then calls warningAsText, passes the result
 * to pageOfWarning and joins the escaped pieces into one HTML document. A click comes back through
 * linkClicked, which emits the page name and loads nothing itself.
 */
#include "shell/warningswindow.h"

#include "shell/fonts.h"
#include "shell/qtext.h"

#include <QMoveEvent>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

namespace tessarine::shell {

namespace {

// Written into the links by setLines and tested by linkClicked. QUrl returns schemes in lower
// case, so this must stay lower case for the comparison to hold.
const QString PageLinkScheme = QStringLiteral("page");
const QString InFile = QStringLiteral(" in file: ");

// A tag starts with a letter, '/' or '!' after the '<'; guide text's own '<' reaches the page as
// "&lt;", so only the conversion's markup matches.
const QRegularExpression& tagPattern()
{
    // The comment alternative comes first, so "<!-- a>b -->" is taken whole; the tag alternative
    // alone would stop at the first '>'.
    static const QRegularExpression pattern(QStringLiteral("<!--.*?-->|<[A-Za-z/!][^>]*>"));
    return pattern;
}

const QRegularExpression& buttonValuePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^<input\\b[^>]*\\bvalue=\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString decodeCharacterReferences(const QString& text)
{
    // The digit limits keep the number within 32 bits; a longer reference does not match and stays
    // as written.
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]+);"));
    // One pass over the original text, so nothing is decoded twice: "&amp;lt;" becomes "&lt;" and
    // not "<".
    QString decoded;
    qsizetype done = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        QString replacement;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogate halves and values above the Unicode range are no characters, so
            // "&#xD800;" leaves the replacement empty while "&#65;" gives "A".
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t character = code;
                replacement = QString::fromUcs4(&character, 1);
            }
        } else if (name == QStringLiteral("lt")) {
            replacement = QStringLiteral("<");
        } else if (name == QStringLiteral("gt")) {
            replacement = QStringLiteral(">");
        } else if (name == QStringLiteral("amp")) {
            replacement = QStringLiteral("&");
        } else if (name == QStringLiteral("quot")) {
            replacement = QStringLiteral("\"");
        } else if (name == QStringLiteral("apos")) {
            replacement = QStringLiteral("'");
        } else if (name == QStringLiteral("nbsp")) {
            replacement = QStringLiteral(" ");
        }
        // Without moving `done`, the unknown reference is copied unchanged with the next piece:
        // "&foo; &lt;" becomes "&foo; <".
        if (replacement.isEmpty())
            continue;
        decoded += QStringView(text).mid(done, match.capturedStart() - done);
        decoded += replacement;
        done = match.capturedEnd();
    }
    decoded += QStringView(text).mid(done);
    return decoded;
}

} // namespace

QStringList warningsWindowLines(const std::vector<convert::Text>& warningList)
{
    QStringList lines;
    for (const convert::Text& entry : warningList) {
        if (convert::trimBlanks(entry).empty())
            continue;
        const QString line = toQString(entry);
        // The comparison is with the last line kept, so a blank entry between two equal warnings
        // does not make the second one show.
        if (!lines.isEmpty() && lines.constLast() == line)
            continue;
        lines.append(line);
    }
    return lines;
}

QString warningAsText(const QString& warning)
{
    // Neither the tag pattern nor a character reference can match without one of these characters.
    if (!warning.contains(u'<') && !warning.contains(u'&'))
        return warning;
    QString text;
    qsizetype done = 0;
    QRegularExpressionMatchIterator tags = tagPattern().globalMatch(warning);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        text += QStringView(warning).mid(done, tag.capturedStart() - done);
        // The label is added still encoded, and the final decoding treats it like the text around
        // it.
        const QRegularExpressionMatch button = buttonValuePattern().match(tag.captured());
        if (button.hasMatch())
            text += u'[' + button.captured(1) + u']';
        done = tag.capturedEnd();
    }
    text += QStringView(warning).mid(done);
    // Decoding comes after the tags are gone; done earlier, a quoted "&lt;b&gt;" would turn into
    // "<b>" and be dropped as markup.
    return decodeCharacterReferences(text);
}

QString pageOfWarning(const QString& warning)
{
    // Searched from the end, because the quoted page line may contain the same words.
    const qsizetype at = warning.lastIndexOf(InFile);
    if (at < 0)
        return {};
    const QString name = warning.mid(at + InFile.size());
    // Digits and ".html" only, which is why setLines can put the name into a link without escaping
    // it.
    static const QRegularExpression pageName(QStringLiteral("^[0-9]{4,}\\.html$"));
    return pageName.match(name).hasMatch() ? name : QString();
}

WarningsWindow::WarningsWindow(const QStringList& lines, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("warningsWindow"));
    setWindowTitle(QStringLiteral("Warning(s) for .GUIDE file scanning"));
    // Closing destroys the window, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(450, 450);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("warningsText"));
    // A margin of 10 on each side: 10 + 430 + 10 = 450.
    m_browser->setGeometry(10, 10, 430, 430);
    m_browser->setFont(secondFont());
    m_browser->setLineWrapMode(QTextEdit::NoWrap);
    // The links name pages of the guide; the main window shows them.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &WarningsWindow::linkClicked);
    setLines(lines);
}

void WarningsWindow::setLines(const QStringList& lines)
{
    // Without "pre", runs of spaces in a warning would collapse into one.
    QString html = QStringLiteral("<html><body style=\"white-space: pre\">");
    bool first = true;
    for (const QString& line : lines) {
        if (!first)
            html += QStringLiteral("<br>");
        first = false;
        const QString shown = warningAsText(line);
        // Looked for in the shown text and not in the raw line, since the name's length is cut
        // from the end of `shown` below.
        const QString page = pageOfWarning(shown);
        if (page.isEmpty()) {
            html += shown.toHtmlEscaped();
            continue;
        }
        // "x in file: 0003.html" is split into the escaped "x in file: " and a link to
        // "page:0003.html".
        html += shown.left(shown.size() - page.size()).toHtmlEscaped() + QStringLiteral("<a href=\"")
            + PageLinkScheme + u':' + page + QStringLiteral("\">") + page + QStringLiteral("</a>");
    }
    html += QStringLiteral("</body></html>");
    m_browser->setHtml(html);
}

QString WarningsWindow::text() const
{
    return m_browser->toPlainText();
}

void WarningsWindow::linkClicked(const QUrl& url)
{
    // For "page:0003.html" the path is "0003.html", the name just as setLines wrote it.
    if (url.scheme() == PageLinkScheme)
        emit pageLinkClicked(url.path());
}

void WarningsWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // For a top-level window pos() includes the frame, so the value can be given back to move()
    // unchanged.
    emit moved(pos());
}

} // namespace tessarine::shell
