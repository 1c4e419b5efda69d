/*
 * Builds the HTML of the start page and translates a click on one of its links back into a
 * command. The links are written by recentLink and programLink as the program's scheme, a colon
 * and a command word, and welcomeCommand reads the same forms, so a change to a command word must
 * be made on both sides. A recent guide travels as its place in the list, counted from 1 in the
 * link and from 0 in the command. The number means something only against the list the page was
 * built from, so a changed list needs a new page.
 */
#include "shell/welcomepage.h"

#include "shell/addresses.h"
#include "shell/qtext.h"
#include "state/programinfo.h"

#include <QFileInfo>

namespace tessarine::shell {

namespace {

// The colours of the guide pages (guide.css), so the view does not flash from light to dark when a
// guide opens.
const QString Style = QStringLiteral(
    "body { font-family: sans-serif; color: #d8dde6; background: #16191e; margin: 2em 3em; max-width: 48em; "
    "}\n"
    "h1 { font-weight: normal; font-size: 2em; margin: 0; }\n"
    "h2 { font-size: 1.1em; margin-top: 1.8em; border-bottom: 1px solid #3a4252; padding-bottom: .2em; }\n"
    ".lead { color: #aab2bf; margin-top: .2em; }\n"
    ".continue { background: #1f2633; border: 1px solid #3f5070; border-radius: 6px; padding: .8em 1.2em;"
    " margin: 1.5em 0; }\n"
    ".continue a { font-size: 1.15em; font-weight: bold; }\n"
    "ul { padding-left: 1.2em; } li { margin: .45em 0; }\n"
    "ul.recent { list-style: none; padding: 0; }\n"
    ".folder { color: #9aa3b2; font-size: .9em; margin-left: .6em; }\n"
    ".missing { color: #ff8a80; font-size: .9em; margin-left: .6em; }\n"
    "kbd { border: 1px solid #5f6b80; border-bottom-width: 2px; border-radius: 3px; background: #262c38;"
    " padding: 0 .3em; font-size: .85em; }\n"
    "code { background: #262c38; padding: 0 .2em; }\n"
    "a { color: #8ab4f8; text-decoration: none; } a:hover { text-decoration: underline; }\n");

// Index 0 gives "recent/1". The text is escaped here, so callers pass the plain file name. It is
// also filled in last: a name containing something like "%2" would otherwise have that part
// replaced by a later arg().
QString recentLink(int index, const QString& text)
{
    return QStringLiteral("<a href=\"%1:recent/%2\">%3</a>")
        .arg(toQString(ProgramLinkScheme))
        .arg(index + 1)
        .arg(text.toHtmlEscaped());
}

// The text goes in unescaped, so it has to be fixed text or HTML already. All markers are filled
// in one call, which does not look for markers inside the inserted strings.
QString programLink(const QString& command, const QString& text)
{
    return QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(toQString(ProgramLinkScheme), command, text);
}

} // namespace

QString welcomePageFileName()
{
    return toQString(convert::ApplicationName) + QStringLiteral("_welcome.html");
}

QString pageDescription(const QString& pageFileName)
{
    if (pageFileName == QStringLiteral("guide_index.html"))
        return QStringLiteral("the index");
    const int number = pageNumberOfPiece(pageFileName);
    // A name that yields no positive page number is returned as it is. It may come from outside,
    // so the result is plain text that the caller has to escape.
    return number > 0 ? QStringLiteral("page %1").arg(number) : pageFileName;
}

QString welcomePageHtml(const QList<WelcomeGuide>& recentGuides)
{
    // The page declares UTF-8 and has to be written in it, as it holds characters such as the
    // ellipsis below and possibly accented file names.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>")
        + toQString(convert::ApplicationName) + QStringLiteral("</title>\n<style>\n") + Style
        + QStringLiteral("</style></head>\n<body>\n<h1>") + toQString(convert::ApplicationName)
        + QStringLiteral("</h1>\n<p class=\"lead\">Reads AmigaGuide documents: the help files and manuals "
                         "of the Amiga.</p>\n");

    // Only the newest guide can be continued. If its file is gone the box is left out, even when
    // the second guide exists; the list below still shows the missing one.
    if (!recentGuides.isEmpty() && recentGuides.first().exists) {
        const WelcomeGuide& last = recentGuides.first();
        QString where;
        // With no remembered page `where` stays empty and the box shows the guide's name alone.
        if (!last.lastPage.isEmpty())
            where = QStringLiteral(" <span class=\"folder\">at ")
                + pageDescription(last.lastPage).toHtmlEscaped() + QStringLiteral("</span>");
        html += QStringLiteral("<div class=\"continue\" id=\"continue\">Continue reading ")
            + recentLink(0, QFileInfo(last.path).fileName()) + where + QStringLiteral("</div>\n");
    }

    if (!recentGuides.isEmpty()) {
        html += QStringLiteral("<h2>Recent guides</h2>\n<ul class=\"recent\" id=\"recent\">\n");
        // Missing guides keep their place and their link. Skipping one would shift the numbers
        // after it, and "recent/3" would then open a different guide from the one clicked.
        for (int index = 0; index < recentGuides.size(); ++index) {
            const WelcomeGuide& guide = recentGuides.at(index);
            const QFileInfo file(guide.path);
            // The name is the link and the folder stands beside it, so "/a/Tool.guide" and
            // "/b/Tool.guide" can be told apart.
            html += QStringLiteral("<li>") + recentLink(index, file.fileName())
                + QStringLiteral("<span class=\"folder\">") + file.path().toHtmlEscaped()
                + QStringLiteral("</span>");
            if (!guide.exists)
                html += QStringLiteral("<span class=\"missing\">(not found)</span>");
            html += QStringLiteral("</li>\n");
        }
        html += QStringLiteral("</ul>\n");
    }

    // "open" and "manual" are the words welcomeCommand compares with. The keys named here are only
    // text, so a changed shortcut has to be changed here as well.
    html += QStringLiteral("<h2>Open a guide</h2>\n<ul>\n<li>")
        + programLink(QStringLiteral("open"), QStringLiteral("Open a guide file\u2026"))
        + QStringLiteral(
                " <kbd>Ctrl+O</kbd>, or Project \u203A Open File</li>\n"
                "<li>Drop a <code>.guide</code> file on this window; PowerPacker and XPK packed guides "
                "are unpacked on the way.</li>\n"
                "<li>Name it on the command line: <code>tessarine MyTool.guide</code></li>\n<li>")
        + programLink(QStringLiteral("manual"), QStringLiteral("Read the manual"))
        + QStringLiteral(
                " <kbd>F1</kbd></li>\n</ul>\n"
                "<h2>In a guide</h2>\n<ul>\n"
                "<li><kbd>Alt+Left</kbd> or <kbd>Backspace</kbd> goes back, <kbd>Alt+Right</kbd> "
                "forward again; <kbd>Home</kbd> shows the contents, <kbd>Ctrl+I</kbd> the index.</li>\n"
                "<li><kbd>Ctrl+F</kbd> finds text in the page; the search box in the tool row searches "
                "the whole guide.</li>\n"
                "<li><kbd>Ctrl++</kbd>, <kbd>Ctrl+-</kbd> and <kbd>Ctrl+0</kbd> or Ctrl and the mouse "
                "wheel change the size of the text.</li>\n"
                "</ul>\n</body></html>\n");
    return html;
}

std::optional<WelcomeCommand> welcomeCommand(const QUrl& url)
{
    if (url.scheme() != toQString(ProgramLinkScheme))
        return std::nullopt;
    const QString path = url.path();
    // The index stays at -1 for the commands that name no guide.
    WelcomeCommand command;
    if (path == QStringLiteral("open")) {
        command.kind = WelcomeCommand::Kind::OpenFile;
        return command;
    }
    if (path == QStringLiteral("manual")) {
        command.kind = WelcomeCommand::Kind::Manual;
        return command;
    }
    const QString recentPrefix = QStringLiteral("recent/");
    if (path.startsWith(recentPrefix)) {
        bool isNumber = false;
        const int number = path.mid(recentPrefix.size()).toInt(&isNumber);
        // An empty, non-numeric or overflowing number fails the conversion, and "recent/0" fails
        // the range test. "recent/2" passes and gives index 1. The length of the list is not known
        // here, so the caller has to check the upper end.
        if (!isNumber || number < 1)
            return std::nullopt;
        command.kind = WelcomeCommand::Kind::RecentGuide;
        command.recentIndex = number - 1;
        return command;
    }
    return std::nullopt;
}

} // namespace tessarine::shell
