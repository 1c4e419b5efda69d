/*
 * Answers what the command line asks for from plain strings, and supplies the texts to print for
 * usage and version.
 */
#include "shell/commandline.h"

#include "base/text.h"
#include "state/programinfo.h"

namespace tessarine::shell {

StartRequest startRequest(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        // The first match wins, so "a.guide --version" shows the version, while "-- --help" opens
        // the viewer with "--help" as the guide's path.
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            return StartRequest::ShowUsage;
        if (argument == "--version")
            return StartRequest::ShowVersion;
    }
    return StartRequest::OpenViewer;
}

QStringList guideArguments(const QStringList& arguments)
{
    QStringList guides = arguments;
    // removeOne() drops the first match and leaves the rest: "-- --" still yields a guide named
    // "--".
    guides.removeOne(QStringLiteral("--"));
    return guides;
}

std::string usageText()
{
    return "Usage: tessarine [GUIDE]\n"
           "Shows an AmigaGuide document (.guide, or packed with PowerPacker or XPK) in a window, converted\n"
           "to HTML pages. Without GUIDE the window opens empty; only the first GUIDE given is opened.\n"
           "\n"
           "  -h, --help   print this text and exit\n"
           "  --version    print the version and exit\n"
           "  --           take what follows as a guide's path even when it begins with '-'\n"
           "\n"
           "tessarine-convert converts guides without a window.\n";
}

std::string versionText()
{
    return convert::toUtf8(convert::ApplicationName) + " " + convert::toUtf8(convert::VersionText) + "\n";
}

} // namespace tessarine::shell
