#pragma once

#include "shell/amigapath.h"

#include <QList>
#include <QString>
#include <optional>

// Links into other files. The pages keep such a link as a button whose script raises an alert that
// names the target; the viewer takes the alert for a click on the link and follows it instead. The
// alert holds the target in lower case, without its blanks when the guide quoted it, and without the
// line number of a quoted target, so the link is looked up again in the guide's own text, which
// still has them.
namespace tessarine::shell {

// What an external-file alert of a page says.
struct ExternalLinkAlert {
    QString target;
    // The line the link names; 0 for none.
    int line = 0;
};

// nullopt for every other alert (a button without a target, for one), which the view shows as it is.
std::optional<ExternalLinkAlert> parseExternalLinkAlert(const QString& message);

// One "@{...}" command with a quoted label, as a guide line writes it.
struct WrittenLink {
    QString label;
    // Lower case: "link", "alink", "system", "rx", ...
    QString command;
    QString target;
    int line = 0;

    [[nodiscard]] bool isLink() const
    {
        return command == QStringLiteral("link") || command == QStringLiteral("alink");
    }
};

QList<WrittenLink> linkCommandsOfLine(const QString& line);

// The command behind a button of page `pageNumber` (0 for a page that is no node, such as the index)
// of the guide at guidePath: the one with the button's label whose target matches the alert's, else
// (several links on one line all raise the first one's alert) the one with the label in that node,
// else one anywhere in the guide whose target matches. nullopt when none fits.
std::optional<WrittenLink> findWrittenLink(const QString& guidePath, int pageNumber, const QString& label,
                                           const QString& alertTarget);

// Whether a file that is not a guide may go to the desktop's handler for its kind. Programs,
// scripts, desktop entries and installers never do, whatever their name says: the desktop could run
// them.
struct DocumentCheck {
    bool mayOpen = false;
    // The kind of file, as the desktop names it ("PNG image").
    QString kind;
};
DocumentCheck checkDocument(const QString& path);

// What to do with a click on a link into another file.
struct LinkDecision {
    enum class Kind {
        OpenGuide,
        OpenDocument,
        // Nothing to open: the message says why.
        Refuse,
    };
    Kind kind = Kind::Refuse;
    // The target as the guide wrote it.
    QString written;
    QString file;
    QString node;
    int line = 0;
    // For Refuse; for OpenDocument, the text to show when the desktop has no handler.
    QString title;
    QString text;
};

struct LinkContext {
    // The guide that holds the link; its folder is where relative paths start.
    QString guidePath;
    int pageNumber = 0;
    QList<AssignFolders> assigns;
};

// Decides from the alert text and the clicked button's label (empty when unknown); nullopt when the
// alert is not an external-file alert.
std::optional<LinkDecision> decideExternalLink(const QString& alertMessage, const QString& label,
                                               const LinkContext& context);

} // namespace tessarine::shell
