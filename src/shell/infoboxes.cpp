/*
 * Builds the titles and texts of the guide information box and the about box as plain strings;
 * showing them is left to the caller. The functions keep no state, and the information text
 * depends on its two arguments alone.
 */
#include "shell/infoboxes.h"

#include "base/paths.h"
#include "shell/qtext.h"
#include "state/programinfo.h"

#include <QStringList>

namespace tessarine::shell {

namespace {

// More lines than this do not fit a message box on the screen.
constexpr std::size_t InformationLimit = 190;

} // namespace

QString guideInformationTitle()
{
    return QStringLiteral("Information .GUIDE");
}

QString guideInformationText(const std::vector<convert::Text>& guideInfoList, convert::TextView guidePath)
{
    const std::size_t count = guideInfoList.size();
    if (count == 0)
        return QStringLiteral("No information found in .GUIDE file!");
    // The limit itself is already too many: 189 entries are listed, 190 give this note.
    if (count >= InformationLimit) {
        // The count is filled in first and the file name last, so a "%1" inside the name is not
        // taken for a placeholder.
        return QStringLiteral("Due to high number of node problems (%1 items) in '%2'\n"
                              "this information could not be displayed correctly!")
            .arg(count)
            .arg(toQString(convert::filePart(guidePath)));
    }
    // Each entry ends with a newline and one more follows, so "a" and "b" give "a\nb\n\n".
    QString text;
    for (const convert::Text& line : guideInfoList)
        text += toQString(line) + u'\n';
    // The slot after the last entry is empty and is listed too.
    text += u'\n';
    return text;
}

QString aboutTitle()
{
    return QStringLiteral("About ") + toQString(convert::TitlePrefix) + toQString(convert::VersionText);
}

QString aboutText()
{
    // Each empty QString becomes a blank line when the list is joined.
    const QStringList lines = {
        QStringLiteral("A nifty (a.k.a. a tool done RIGHT!) Amiga Guide file viewer (V39/V40)"),
        QStringLiteral("for your Linux desktop (X11 and Wayland, with Qt 6)."),
        QString(),
        QStringLiteral("Use this viewer to read, search, print or export to plain text."),
        QString(),
        QStringLiteral("Contact: ") + toQString(convert::ProjectContactAddress),
        toQString(convert::ProjectHomePage),
        QString(),
        QStringLiteral("Written without any specfication, so crashes and conversion bugs may appear..."),
        QString(),
        QStringLiteral("Note: V40 guides will be converted down to V39!"),
    };
    return lines.join(u'\n');
}

} // namespace tessarine::shell
