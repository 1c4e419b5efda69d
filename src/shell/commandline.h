#pragma once

#include <QStringList>
#include <string>
#include <vector>

// The viewer's command line: a guide to open, or a question about the program itself.
namespace tessarine::shell {

enum class StartRequest {
    OpenViewer, // start the window; the first guide argument, if any, is opened
    ShowUsage, // "--help" or "-h": print the usage and exit
    ShowVersion, // "--version": print the version and exit
};

// What the arguments (without the program's name) ask for: the first "--help", "-h" or "--version"
// before a "--" decides; anything else is a guide's path, whatever it looks like. Needs no
// QApplication, so the answer comes without a display.
StartRequest startRequest(const std::vector<std::string>& arguments);

// The arguments that name guides: all of them but the first "--", which only says that the rest are
// paths even when they begin with '-'.
QStringList guideArguments(const QStringList& arguments);

std::string usageText();
std::string versionText();

} // namespace tessarine::shell
