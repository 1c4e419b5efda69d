#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Paths as AmigaGuide links write them, found on this machine. AmigaDOS names are compared without
// regard to letter case; a leading "/" is the parent folder ("//" the parent's parent, and an empty
// part anywhere steps up once more); "Name:" at the start is a volume or an assign ("Work:", "SYS:",
// "Help:"), which the assign table maps to folders here. Guides written on other systems use "\"
// between folders; it is read as "/".
namespace tessarine::shell {

// A row of the assign table: an Amiga volume or assign, possibly with leading folders of its own
// ("Help:", "Locale:Help/"), and the folders of this machine it stands for.
struct AssignFolders {
    QString name;
    QStringList folders;
};

// The folders of an assign row's text: one or more, separated by ';', blanks around each ignored.
QStringList assignFolderList(const QString& folders);

// The form in which links and file names are compared: lower case, without blanks (a page keeps a
// quoted link target without its blanks), with the acute accent that the converter writes for an
// apostrophe read as the apostrophe.
QString amigaNameKey(const QString& name);

// One way to read a link target: the file and the node inside it.
struct LinkTarget {
    QString file;
    // Empty for the guide's first page.
    QString node;
};

// A link target split as AmigaGuide reads it: "Sub/Other.guide/Part2" is the node Part2 of the file
// Sub/Other.guide. A target without any "/" after its volume ("Help:Tool.guide", "readme.txt")
// names a whole file.
LinkTarget splitLinkTarget(const QString& target);

struct AmigaPathResult {
    // The absolute path of the file found; empty when none was.
    QString file;
    // Every file looked for, in order, as paths of this machine; for the message when none is found.
    QStringList tried;
};

// Finds the file an AmigaDOS path names. A path without a volume is relative to guideFolder (the
// folder of the guide that holds the link). A volume or assign is looked up in the assign table
// (the row with the longest matching name first), and then, as the guide's own tree may hold it, in
// a sub-folder named like the volume of guideFolder or of a folder above it, and last in each of
// those folders itself, taken for the volume's root. The last part of the path may leave out
// ".guide". Where a name fits both a guide and another file (a program "Tool" beside "Tool.guide"),
// the guide is taken.
AmigaPathResult resolveAmigaPath(const QString& path, const QString& guideFolder,
                                 const QList<AssignFolders>& assigns);

// True when the file starts the way the viewer accepts guides: "@" or "$", or a PowerPacker or XPK
// header.
bool looksLikeGuide(const QString& path);

} // namespace tessarine::shell
