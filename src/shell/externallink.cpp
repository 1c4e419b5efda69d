#include "shell/externallink.h"

#include "base/linereader.h"
#include "base/paths.h"
#include "shell/qtext.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace tessarine::shell {

namespace {

// The kinds of file a desktop may run rather than show; their sub-kinds count too.
const QStringList ProgramKinds = {
    QStringLiteral("application/x-executable"),
    QStringLiteral("application/x-sharedlib"),
    QStringLiteral("application/x-shellscript"),
    QStringLiteral("application/x-desktop"),
    QStringLiteral("application/x-ms-dos-executable"),
    QStringLiteral("application/x-msdownload"),
    QStringLiteral("application/vnd.microsoft.portable-executable"),
    QStringLiteral("application/x-msi"),
    QStringLiteral("application/x-ms-shortcut"),
    QStringLiteral("application/x-bat"),
    QStringLiteral("application/x-java-archive"),
    QStringLiteral("application/x-java-jnlp-file"),
    QStringLiteral("application/vnd.appimage"),
    QStringLiteral("application/x-iso9660-appimage"),
    QStringLiteral("application/vnd.flatpak"),
    QStringLiteral("application/vnd.flatpak.ref"),
    QStringLiteral("application/vnd.flatpak.repo"),
    QStringLiteral("application/vnd.debian.binary-package"),
    QStringLiteral("application/x-rpm"),
    QStringLiteral("application/x-perl"),
    QStringLiteral("application/x-ruby"),
    QStringLiteral("application/x-php"),
    QStringLiteral("text/x-python"),
    QStringLiteral("text/x-python3"),
    QStringLiteral("application/javascript"),
    QStringLiteral("text/javascript"),
};

bool isProgramKind(const QMimeType& type)
{
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString& name : names) {
        // Whatever the list above misses: "...-executable", "...script".
        if (ProgramKinds.contains(name) || name.contains(QStringLiteral("executable"))
            || name.contains(QStringLiteral("script")))
            return true;
    }
    return false;
}

QString normalisedLabel(QString label)
{
    label.replace(QChar(0x00A0), u' ');
    label.replace(QChar(0x00B4), u'\'');
    return label.trimmed();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The lines of one node of the guide: the node line numbered pageNumber and the lines after it up
// to its end line. Every link command of the guide goes to `all`.
void collectLinks(const QString& guidePath, int pageNumber, QList<WrittenLink>& inNode,
                  QList<WrittenLink>& all)
{
    convert::LineReader reader(convert::toPath(toText(guidePath)));
    if (!reader.isOpen())
        return;
    int nodeLines = 0;
    bool inPage = false;
    convert::Text text;
    do {
        reader.readLine(text);
        const QString line = toQString(text);
        if (line.left(5).toUpper() == QStringLiteral("@NODE")) {
            ++nodeLines;
            inPage = nodeLines == pageNumber;
            continue;
        }
        if (line.left(8).toUpper() == QStringLiteral("@ENDNODE")) {
            inPage = false;
            continue;
        }
        if (!line.contains(QStringLiteral("@{")))
            continue;
        const QList<WrittenLink> links = linkCommandsOfLine(line);
        all += links;
        if (inPage)
            inNode += links;
    } while (!reader.atEnd());
}

QString placesText(const QStringList& places)
{
    // A deep folder gives a long list; the first places say enough.
    constexpr qsizetype Shown = 12;
    QStringList lines = places.mid(0, Shown);
    if (places.size() > Shown)
        lines.append(QStringLiteral("... and %1 more").arg(places.size() - Shown));
    return QStringLiteral("  ") + lines.join(QStringLiteral("\n  "));
}

LinkDecision refusal(const QString& written, const QString& text)
{
    LinkDecision decision;
    decision.kind = LinkDecision::Kind::Refuse;
    decision.written = written;
    decision.title = QStringLiteral("Link not followed");
    decision.text = text;
    return decision;
}

} // namespace

std::optional<ExternalLinkAlert> parseExternalLinkAlert(const QString& message)
{
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral(
            "\\AThe node \\[(?<target>.*)\\]- is not supported\\nSeems to be external file linking\\.\\z")),
        QRegularExpression(QStringLiteral("\\AThe button \\[.*\\] links to an external file:\\n(?<target>.*)"
                                          "\\n\\nThis viewer does not support that!\\z")),
        QRegularExpression(QStringLiteral("\\AThis node links to an external file:\\n(?<target>.*)"
                                          "\\n\\nThis viewer does not support that!\\z")),
    };
    static const QRegularExpression lineNumber(
        QStringLiteral("\\A(?<target>.*\\S)[ \\t]+(?<line>[0-9]{1,9})\\z"));
    for (const QRegularExpression& form : forms) {
        const QRegularExpressionMatch match = form.match(message);
        if (!match.hasMatch())
            continue;
        ExternalLinkAlert alert;
        alert.target = match.captured(QStringLiteral("target")).trimmed();
        // An unquoted target keeps the number that follows it.
        const QRegularExpressionMatch numbered = lineNumber.match(alert.target);
        if (numbered.hasMatch()) {
            alert.target = numbered.captured(QStringLiteral("target"));
            alert.line = numbered.captured(QStringLiteral("line")).toInt();
        }
        if (alert.target.isEmpty())
            return std::nullopt;
        return alert;
    }
    return std::nullopt;
}

QList<WrittenLink> linkCommandsOfLine(const QString& line)
{
    QList<WrittenLink> links;
    const qsizetype size = line.size();
    const auto skipBlanks = [&](qsizetype i) {
        while (i < size && isBlank(line[i]))
            ++i;
        return i;
    };
    qsizetype from = 0;
    while (true) {
        const qsizetype open = line.indexOf(QStringLiteral("@{"), from);
        if (open < 0)
            break;
        from = open + 2;
        qsizetype i = skipBlanks(open + 2);
        if (i >= size || line[i] != u'"')
            continue;
        const qsizetype labelEnd = line.indexOf(u'"', i + 1);
        if (labelEnd < 0)
            break;
        WrittenLink link;
        link.label = line.mid(i + 1, labelEnd - i - 1);
        i = skipBlanks(labelEnd + 1);
        const qsizetype commandStart = i;
        while (i < size && !isBlank(line[i]) && line[i] != u'}')
            ++i;
        link.command = line.mid(commandStart, i - commandStart).toLower();
        i = skipBlanks(i);
        if (i < size && line[i] == u'"') {
            const qsizetype targetEnd = line.indexOf(u'"', i + 1);
            const qsizetype end = targetEnd < 0 ? size : targetEnd;
            link.target = line.mid(i + 1, end - i - 1);
            i = targetEnd < 0 ? size : targetEnd + 1;
        } else {
            const qsizetype targetStart = i;
            while (i < size && !isBlank(line[i]) && line[i] != u'}')
                ++i;
            link.target = line.mid(targetStart, i - targetStart);
        }
        i = skipBlanks(i);
        const qsizetype numberStart = i;
        while (i < size && line[i].isDigit())
            ++i;
        if (i > numberStart && (i == size || isBlank(line[i]) || line[i] == u'}'))
            link.line = line.mid(numberStart, i - numberStart).left(9).toInt();
        const qsizetype close = line.indexOf(u'}', i);
        from = close < 0 ? size : close + 1;
        links.append(link);
    }
    return links;
}

std::optional<WrittenLink> findWrittenLink(const QString& guidePath, int pageNumber, const QString& label,
                                           const QString& alertTarget)
{
    QList<WrittenLink> inNode;
    QList<WrittenLink> all;
    collectLinks(guidePath, pageNumber, inNode, all);
    const QString wanted = normalisedLabel(label);
    const QString targetKey = amigaNameKey(alertTarget);
    const auto hasLabel
        = [&](const WrittenLink& link) { return !wanted.isEmpty() && normalisedLabel(link.label) == wanted; };
    const auto hasTarget = [&](const WrittenLink& link) { return amigaNameKey(link.target) == targetKey; };

    for (const WrittenLink& link : inNode) {
        if (hasLabel(link) && hasTarget(link))
            return link;
    }
    for (const WrittenLink& link : inNode) {
        if (hasLabel(link) && link.isLink())
            return link;
    }
    for (const WrittenLink& link : all) {
        if (hasLabel(link) && hasTarget(link))
            return link;
    }
    for (const WrittenLink& link : all) {
        if (hasTarget(link))
            return link;
    }
    return std::nullopt;
}

DocumentCheck checkDocument(const QString& path)
{
    DocumentCheck check;
    const QFileInfo file(path);
    const QMimeDatabase database;
    const QMimeType byContent = database.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    const QMimeType byName = database.mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension);
    const QMimeType chosen = database.mimeTypeForFile(file);
    check.kind = chosen.comment().isEmpty() ? chosen.name() : chosen.comment();
    if (!file.isFile() || file.isExecutable())
        return check;
    check.mayOpen = !isProgramKind(byContent) && !isProgramKind(byName) && !isProgramKind(chosen);
    return check;
}

std::optional<LinkDecision> decideExternalLink(const QString& alertMessage, const QString& label,
                                               const LinkContext& context)
{
    const std::optional<ExternalLinkAlert> alert = parseExternalLinkAlert(alertMessage);
    if (!alert)
        return std::nullopt;
    QString written = alert->target;
    int line = alert->line;
    if (const auto found = findWrittenLink(context.guidePath, context.pageNumber, label, alert->target)) {
        if (!found->isLink()) {
            const QString command = (found->command + u' ' + found->target).trimmed();
            return refusal(found->target,
                           QStringLiteral("The button \"%1\" asks to run the command \"%2\".\n\n"
                                          "Tessarine never runs a program or a command named by a guide.")
                               .arg(found->label, command));
        }
        written = found->target;
        line = found->line;
    }

    const LinkTarget target = splitLinkTarget(written);
    const QString guideFolder = QFileInfo(context.guidePath).absolutePath();
    const AmigaPathResult found = resolveAmigaPath(target.file, guideFolder, context.assigns);
    if (found.file.isEmpty()) {
        QString text = QStringLiteral("This guide links to \"%1\", but no such node or file was found.\n\n"
                                      "Looked for:\n%2")
                           .arg(written, placesText(found.tried));
        const qsizetype colon = target.file.indexOf(u':');
        if (colon > 0) {
            text += QStringLiteral(
                        "\n\nThe Amiga volume or assign \"%1\" can be given folders of this machine "
                        "in Settings > \"Configure Tessarine / WinUAE for XPK Unpacking...\".")
                        .arg(target.file.left(colon + 1));
        }
        return refusal(written, text);
    }

    LinkDecision decision;
    decision.written = written;
    decision.file = found.file;
    decision.node = target.node;
    decision.line = line;
    if (looksLikeGuide(found.file)) {
        decision.kind = LinkDecision::Kind::OpenGuide;
        return decision;
    }
    const DocumentCheck check = checkDocument(found.file);
    if (!check.mayOpen) {
        return refusal(
            written,
            QStringLiteral(
                "This guide links to \"%1\", which is a program or a file that could run one (%2):\n"
                "  %3\n\nTessarine does not hand such files to other programs.")
                .arg(written, check.kind, found.file));
    }
    decision.kind = LinkDecision::Kind::OpenDocument;
    decision.title = QStringLiteral("Link not followed");
    decision.text = QStringLiteral("This guide links to \"%1\", which is not a guide (%2):\n  %3\n\n"
                                   "No program of this desktop opens files of this kind.")
                        .arg(written, check.kind, found.file);
    return decision;
}

} // namespace tessarine::shell
