/*
 * Takes the program from its bare environment to a visible window. The folders found by
 * platformStartupFolders() go through prepareProgramState() into the ProgramState, which
 * startViewer() completes with the configuration and gives to the main window. The functions
 * therefore run in that order, after prepareWebEngineEnvironment().
 */
#include "shell/startup.h"

#include "convert/guidestate.h"
#include "shell/launchtiming.h"
#include "shell/mainwindow.h"
#include "shell/qtext.h"
#include "state/configfile.h"
#include "state/platformfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <cstdlib>
#include <unistd.h>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcStartup, "tessarine.startup")

namespace {

QString withTrailingSlash(const QString& folder)
{
    // cleanPath() drops a trailing slash except for the root, so "/a/b//" becomes "/a/b/" and "/"
    // stays "/".
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

QString freshPrivateFolder()
{
    // mkdtemp() writes the chosen name over the six X's in this array and creates the folder with
    // mode 0700, so the array holds the real path afterwards. On failure the result is empty.
    QByteArray pattern
        = QDir::tempPath().toUtf8() + "/Tessarine-" + QByteArray::number(::getuid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return withTrailingSlash(QString::fromUtf8(pattern));
}

} // namespace

void prepareWebEngineEnvironment()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

StartupFolders platformStartupFolders()
{
    const convert::Text executable = convert::executableFolder();
    // The executable's folder comes first: the data folder is searched from it, and the program
    // folder is chosen from both.
    const convert::Text data = convert::findDataFolder(executable);
    StartupFolders folders;
    folders.dataFolder = toQString(data);
    folders.programFolder = toQString(convert::chooseProgramFolder(executable, data));
    folders.workFolder = toQString(convert::workFolderPath());
    folders.cacheFolder = toQString(convert::cacheFolderPath());
    return folders;
}

void prepareProgramState(convert::ProgramState& program, const StartupFolders& folders)
{
    program.ProgramFolder = toText(withTrailingSlash(folders.programFolder));
    program.DataFolder = toText(withTrailingSlash(folders.dataFolder));
    // An empty cache folder means "nowhere" and has to stay empty; withTrailingSlash() would turn
    // it into "/".
    program.CacheFolder
        = folders.cacheFolder.isEmpty() ? convert::Text() : toText(withTrailingSlash(folders.cacheFolder));

    const convert::Text workFolder = toText(withTrailingSlash(folders.workFolder));
    convert::removeTree(workFolder);
    if (const auto created = convert::createPrivateFolder(workFolder)) {
        program.WorkFolder = *created;
        return;
    }
    const QString fallback = freshPrivateFolder();
    qCWarning(lcStartup) << "cannot use the work folder" << toQString(workFolder) << "- using" << fallback;
    program.WorkFolder = toText(fallback);
}

std::unique_ptr<MainWindow> startViewer(convert::ProgramState& program, convert::GuideState& guide,
                                        Desktop& desktop, const QStringList& arguments)
{
    // The configuration comes first: the guide starts converting while the window is being built, and
    // the window opens where it was left, at the zoom it had.
    convert::readConfiguration(program);
    auto window = std::make_unique<MainWindow>(program, guide, desktop,
                                               arguments.isEmpty() ? QString() : arguments.first());
    noteLaunchStep("window made");
    // Placed before show(), so the window does not appear elsewhere first and then jump.
    window->restoreRememberedPlace();
    window->show();
    noteLaunchStep("window shown");
    if (arguments.isEmpty())
        window->showWelcomePage();
    return window;
}

} // namespace tessarine::shell
