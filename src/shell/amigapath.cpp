#include "shell/amigapath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessarine::shell {

namespace {

// A path split into its volume (when it has one) and its parts; an empty part steps up a folder.
struct SplitPath {
    bool hasVolume = false;
    QString volume;
    QStringList parts;
};

SplitPath splitAmigaPath(QString path)
{
    path.replace(u'\\', u'/');
    SplitPath split;
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0) {
        split.hasVolume = true;
        split.volume = path.left(colon).trimmed();
        path = path.mid(colon + 1);
    }
    if (path.isEmpty())
        return split;
    split.parts = path.split(u'/');
    // "Docs/" names the folder Docs: a closing "/" is no step up.
    if (split.parts.size() > 1 && split.parts.last().isEmpty())
        split.parts.removeLast();
    return split;
}

// The entries of folder whose name matches: the same name first, then the same name in another
// letter case, then the same key. Devices and pipes are left out: opening a pipe that nobody
// writes to would wait for ever.
QStringList matchingEntries(const QString& folder, const QString& name, QDir::Filters kind)
{
    const QStringList entries
        = QDir(folder).entryList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList exact;
    QStringList caseless;
    QStringList keyed;
    const QString key = amigaNameKey(name);
    for (const QString& entry : entries) {
        if (entry == name)
            exact.append(entry);
        else if (entry.compare(name, Qt::CaseInsensitive) == 0)
            caseless.append(entry);
        else if (amigaNameKey(entry) == key)
            keyed.append(entry);
    }
    return exact + caseless + keyed;
}

// The folder reached from `folder` through `parts`; empty when a step fails.
QString walkFolders(QString folder, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (part.isEmpty()) {
            if (folder == QStringLiteral("/"))
                return {};
            folder = QFileInfo(folder).path();
            continue;
        }
        const QStringList found = matchingEntries(folder, part, QDir::Dirs);
        if (found.isEmpty())
            return {};
        folder = QDir(folder).filePath(found.first());
    }
    return folder;
}

// The file `name` (or name + ".guide") in folder: a guide before any other file.
QString findFile(const QString& folder, const QString& name)
{
    QStringList candidates = matchingEntries(folder, name, QDir::Files);
    if (!name.endsWith(QStringLiteral(".guide"), Qt::CaseInsensitive))
        candidates += matchingEntries(folder, name + QStringLiteral(".guide"), QDir::Files);
    QString firstFile;
    for (const QString& candidate : candidates) {
        const QString path = QDir(folder).filePath(candidate);
        if (looksLikeGuide(path))
            return path;
        if (firstFile.isEmpty())
            firstFile = path;
    }
    return firstFile;
}

// The path as written, laid onto a folder of this machine, for the list of places tried.
QString literalPath(const QString& base, const QStringList& parts)
{
    QStringList steps;
    for (const QString& part : parts)
        steps.append(part.isEmpty() ? QStringLiteral("..") : part);
    return QDir::cleanPath(base + u'/' + steps.join(u'/'));
}

// A folder of the assign table: "~/" is the home folder, and a relative folder lies there too.
QString machineFolder(const QString& folder)
{
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(QDir::homePath() + folder.mid(1));
    return QDir::cleanPath(QDir::home().absoluteFilePath(folder));
}

struct Base {
    QString folder;
    // The parts of the path still to walk from this folder.
    QStringList parts;
};

QList<Base> basesFor(const SplitPath& split, const QString& guideFolder, const QList<AssignFolders>& assigns)
{
    QList<Base> bases;
    if (!split.hasVolume) {
        bases.append({ guideFolder, split.parts });
        return bases;
    }

    // Rows whose name is this volume, and whose own folders (if any) begin the path, longest first.
    struct Match {
        qsizetype length;
        const AssignFolders* row;
    };
    QList<Match> matches;
    const QString volumeKey = amigaNameKey(split.volume);
    for (const AssignFolders& row : assigns) {
        const SplitPath rowPath = splitAmigaPath(row.name.contains(u':') ? row.name : row.name + u':');
        QStringList prefix = rowPath.parts;
        prefix.removeAll(QString());
        if (amigaNameKey(rowPath.volume) != volumeKey || prefix.size() > split.parts.size())
            continue;
        bool fits = true;
        for (qsizetype i = 0; i < prefix.size() && fits; ++i)
            fits = amigaNameKey(prefix[i]) == amigaNameKey(split.parts[i]);
        if (fits)
            matches.append({ prefix.size(), &row });
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.length > b.length; });
    for (const Match& match : matches) {
        for (const QString& folder : match.row->folders)
            bases.append({ machineFolder(folder), split.parts.mid(match.length) });
    }

    // The guide's own tree: a folder named like the volume in the guide's folder or above it, and
    // then each of those folders itself as the volume's root ("SYS:").
    if (guideFolder.isEmpty())
        return bases;
    QStringList folders;
    for (QString folder = QDir::cleanPath(guideFolder);; folder = QFileInfo(folder).path()) {
        folders.append(folder);
        if (folder == QStringLiteral("/"))
            break;
    }
    if (!split.volume.isEmpty()) {
        for (const QString& folder : folders) {
            const QStringList named = matchingEntries(folder, split.volume, QDir::Dirs);
            if (!named.isEmpty())
                bases.append({ QDir(folder).filePath(named.first()), split.parts });
        }
    }
    for (const QString& folder : folders)
        bases.append({ folder, split.parts });
    return bases;
}

} // namespace

QStringList assignFolderList(const QString& folders)
{
    QStringList list;
    for (const QString& folder : folders.split(u';')) {
        const QString trimmed = folder.trimmed();
        if (!trimmed.isEmpty())
            list.append(trimmed);
    }
    return list;
}

QString amigaNameKey(const QString& name)
{
    QString key = name.toLower();
    key.remove(u' ');
    key.remove(QChar(0x00A0));
    key.replace(QChar(0x00B4), u'\'');
    return key;
}

LinkTarget splitLinkTarget(const QString& target)
{
    QString text = target.trimmed();
    text.replace(u'\\', u'/');
    const qsizetype colon = text.indexOf(u':');
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash > colon && slash > 0)
        return { text.left(slash), text.mid(slash + 1).trimmed() };
    return { text, QString() };
}

AmigaPathResult resolveAmigaPath(const QString& path, const QString& guideFolder,
                                 const QList<AssignFolders>& assigns)
{
    AmigaPathResult result;
    const SplitPath split = splitAmigaPath(path);
    if (split.parts.isEmpty() || split.parts.last().isEmpty())
        return result;
    QStringList seen;
    for (const Base& base : basesFor(split, guideFolder, assigns)) {
        const QString literal = literalPath(base.folder, base.parts);
        if (seen.contains(literal))
            continue;
        seen.append(literal);
        result.tried.append(literal);
        const QString folder = walkFolders(base.folder, base.parts.mid(0, base.parts.size() - 1));
        if (folder.isEmpty())
            continue;
        const QString file = findFile(folder, base.parts.last());
        if (!file.isEmpty()) {
            result.file = QFileInfo(file).absoluteFilePath();
            return result;
        }
    }
    return result;
}

bool looksLikeGuide(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.startsWith('@') || head.startsWith('$') || head == "PP20" || head == "XPKF";
}

} // namespace tessarine::shell
