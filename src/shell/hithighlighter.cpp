/*
 * Turns a search result's URL into a marked and scrolled-to place in the loaded page.
 * searchHitTarget reads line, term and exactness from the query, expect stores them in m_pending,
 * and loadingChanged waits for that page to finish before it runs the script that hitScript
 * builds. The number the script returns comes back asynchronously and leaves as hitShown. expect
 * has to be called before the page's load ends, or there is nothing pending when the success is
 * reported.
 */
#include "shell/hithighlighter.h"

#include "search_export/searchpage.h"
#include "shell/qtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace tessarine::shell {

namespace {

// Arguments: line number, term, exact, style of a mark. Lines are counted in the text and comment
// nodes after the start-of-data marker, so they agree with the page file's lines as the search
// reads them; a button's label is its value. The term is compared as the search compares it:
// ignoring case unit by unit, or as a whole word made of letters, digits and '_'.
const char HitScriptBody[] = R"JS(
(function (lineNumber, term, exact, markStyle) {
    var walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_ALL);
    var node;
    var started = false;
    while ((node = walker.nextNode())) {
        if (node.nodeType === Node.COMMENT_NODE && node.data.trim() === 'Start actual data') {
            started = true;
            break;
        }
    }
    if (!started)
        return -1;
    var line = 0;
    var segments = [];
    var text = '';
    var past = false;
    while (!past && (node = walker.nextNode())) {
        if (node.nodeType === Node.ELEMENT_NODE) {
            if (line === lineNumber && node.nodeName === 'INPUT') {
                segments.push({ input: node, at: text.length, length: node.value.length });
                text += node.value;
            }
            continue;
        }
        if (node.nodeType === Node.COMMENT_NODE && node.data.trim() === 'End actual data')
            break;
        if (node.nodeType !== Node.TEXT_NODE && node.nodeType !== Node.COMMENT_NODE)
            continue;
        var parent = node.parentNode ? node.parentNode.nodeName : '';
        var visible = node.nodeType === Node.TEXT_NODE && parent !== 'SCRIPT' && parent !== 'STYLE';
        var data = node.data;
        var from = 0;
        while (true) {
            var newline = data.indexOf('\n', from);
            var end = newline < 0 ? data.length : newline;
            if (line === lineNumber && visible && end > from) {
                segments.push({ node: node, from: from, at: text.length, length: end - from });
                text += data.substring(from, end);
            }
            if (newline < 0)
                break;
            from = newline + 1;
            if (++line > lineNumber) {
                past = true;
                break;
            }
        }
    }

    var lower = function (s) {
        return s.split('').map(function (c) {
            var l = c.toLowerCase();
            return l.length === 1 ? l : c;
        }).join('');
    };
    var hay = text.replace(/\u00a0/g, ' ');
    var needle = exact ? term : lower(term);
    if (!exact)
        hay = lower(hay);
    var wordCharacter = /[\p{L}\p{N}_]/u;
    var isWord = function (c) { return c !== undefined && wordCharacter.test(c); };
    var matches = [];
    for (var at = needle.length ? hay.indexOf(needle) : -1; at >= 0; at = hay.indexOf(needle, at + 1)) {
        var stop = at + needle.length;
        if (exact && ((isWord(needle[0]) && isWord(hay[at - 1]))
                || (isWord(needle[needle.length - 1]) && isWord(hay[stop]))))
            continue;
        matches.push([at, stop]);
        at = stop - 1;
    }

    var pieces = [];
    var marked = [];
    matches.forEach(function (match) {
        segments.forEach(function (segment) {
            var a = Math.max(match[0], segment.at);
            var b = Math.min(match[1], segment.at + segment.length);
            if (a >= b)
                return;
            if (segment.input) {
                if (marked.indexOf(segment.input) < 0) {
                    // The shorthand, since a button's own background may be a gradient.
                    segment.input.setAttribute('style',
                        markStyle.replace('background-color', 'background') + ';outline:3px solid #d98e00');
                    segment.input.classList.add('tessarine-hit');
                    marked.push(segment.input);
                }
                return;
            }
            pieces.push({ node: segment.node, start: segment.from + a - segment.at, end: segment.from + b - segment.at });
        });
    });
    // From the end of each text node backwards, so the offsets still to come stay valid.
    pieces.sort(function (x, y) { return y.start - x.start; });
    pieces.forEach(function (piece) {
        var middle = piece.node.splitText(piece.start);
        middle.splitText(piece.end - piece.start);
        var mark = document.createElement('mark');
        mark.className = 'tessarine-hit';
        mark.setAttribute('style', markStyle);
        middle.parentNode.replaceChild(mark, middle);
        mark.appendChild(middle);
        marked.push(mark);
    });

    var first = null;
    marked.forEach(function (element) {
        if (first === null || (first.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_PRECEDING))
            first = element;
    });
    if (first !== null) {
        first.scrollIntoView({ block: 'center' });
    } else if (segments.length > 0 && segments[0].node) {
        var range = document.createRange();
        range.setStart(segments[0].node, segments[0].from);
        var rect = range.getBoundingClientRect();
        window.scrollBy(0, rect.top - window.innerHeight / 2);
    }
    return marked.length;
})
)JS";

} // namespace

// Gives nullopt unless the URL is a local file whose query holds a line number of at least 1. The
// term may be missing: it is then empty, the script finds no match for it and scrolls to the line
// instead.
std::optional<SearchHitTarget> searchHitTarget(const QUrl& url)
{
    if (!url.isLocalFile() || !url.hasQuery())
        return std::nullopt;
    const QUrlQuery query(url);
    const QString lineKey = toQString(searchexport::HitLineKey);
    if (!query.hasQueryItem(lineKey))
        return std::nullopt;
    SearchHitTarget target;
    bool isNumber = false;
    // Text such as "abc", or a number too large for an int, clears isNumber; 0 and negative
    // numbers parse but fail the range test below.
    target.lineNumber = query.queryItemValue(lineKey).toInt(&isNumber);
    if (!isNumber || target.lineNumber < 1)
        return std::nullopt;
    // Full decoding turns escapes such as %26 back into the character searched for; the default
    // decoding may leave some of them encoded, and the term would not match the page's text.
    target.term = query.queryItemValue(toQString(searchexport::HitTermKey), QUrl::FullyDecoded);
    target.exact = query.queryItemValue(toQString(searchexport::HitExactKey)) == QStringLiteral("1");
    // The query has done its work here. What remains is the plain page address, used both to
    // navigate and to recognise the load in loadingChanged.
    target.page = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    return target;
}

QString hitScript(const SearchHitTarget& target)
{
    // JSON spells every argument as a script literal, whatever the term holds.
    const QJsonArray arguments { target.lineNumber, target.term, target.exact,
                                 toQString(searchexport::HitMarkStyle) };
    QString arrayText = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    // The body is a function in parentheses, so adding an argument list calls it. The array
    // [12,"a\"b",false,"..."] loses its first and last character, the brackets, and becomes
    // 12,"a\"b",false,"..." in the order of the function's parameters.
    return QString::fromUtf8(HitScriptBody).trimmed() + u'(' + arrayText.mid(1, arrayText.size() - 2) + u')';
}

// The page is not owned, and it must not be null, because the connection is made at once.
HitHighlighter::HitHighlighter(QWebEnginePage* page, QObject* parent)
    : QObject(parent)
    , m_page(page)
{
    connect(m_page, &QWebEnginePage::loadingChanged, this, &HitHighlighter::loadingChanged);
}

void HitHighlighter::expect(const SearchHitTarget& target)
{
    // There is room for one hit: a newer one replaces a hit still waiting.
    m_pending = target;
}

void HitHighlighter::loadingChanged(const QWebEngineLoadingInfo& loading)
{
    // The start of a load decides nothing, whichever page it is for; the hit stays pending until a
    // load ends.
    if (!m_pending || loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    // Compared as paths: the view may spell the URL differently (percent-encoding).
    const bool isHitPage
        = loading.url().isLocalFile() && loading.url().toLocalFile() == m_pending->page.toLocalFile();
    // A success of the hit's page goes on below. Its failure or stop drops the hit, and so does
    // the success of another page. A failed or stopped load of another page keeps it, since that
    // may be the earlier load which the navigation to the hit interrupted.
    if (!isHitPage || loading.status() != QWebEngineLoadingInfo::LoadSucceededStatus) {
        // A load of another page, or one that failed or stopped, ends the wait for the hit's.
        if (isHitPage || loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            m_pending.reset();
        return;
    }
    // Emptying m_pending before the script runs makes the hit count once: a later reload of the
    // same page finds nothing pending and marks nothing.
    const SearchHitTarget target = std::exchange(m_pending, std::nullopt).value();
    // The result arrives later, when this object may be gone; the QPointer is null then and no
    // signal is sent. A script that yields no number is reported as 0 marks.
    m_page->runJavaScript(hitScript(target), [self = QPointer<HitHighlighter>(this)](const QVariant& marks) {
        if (self)
            emit self->hitShown(marks.toInt());
    });
}

} // namespace tessarine::shell
