#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace tessarine::convert {
struct ProgramState;
struct GuideState;
} // namespace tessarine::convert

namespace tessarine::shell {

class Desktop;
class MainWindow;

// The program's folders, each with a trailing '/'.
struct StartupFolders {
    QString programFolder;
    QString workFolder;
    QString dataFolder;
    // Where unpacked guides go whose own folder does not take them; "" for nowhere.
    QString cacheFolder;
};

// Must run before the QApplication exists: the web view's settings that cannot change later, and
// Chromium's sandbox switched off when running as root, where it refuses to start otherwise.
void prepareWebEngineEnvironment();

// The folders of this installation: the executable's folder when it is writable (the build tree, a
// portable copy), else the per-user data folder; the per-user work and cache folders.
StartupFolders platformStartupFolders();

// Sets the folders and clears the work folder a crashed run may have left: it is removed and made
// again, private to this user. When that folder cannot be made safely (a link, another user's), a
// fresh private folder is used instead.
void prepareProgramState(convert::ProgramState& program, const StartupFolders& folders);

// Reads the configuration file, builds the main window and shows it where it was left, and converts
// the guide named by the first argument (the others are ignored); without one it shows the welcome
// page. The conversion runs on while this returns; the window's conversionEnded() says when it is
// over.
std::unique_ptr<MainWindow> startViewer(convert::ProgramState& program, convert::GuideState& guide,
                                        Desktop& desktop, const QStringList& arguments);

} // namespace tessarine::shell
