/*
 * Works out where the program's files live from the executable's place, the environment and fixed
 * fallbacks, and creates or removes such folders. The executable's folder leads to the data
 * folder, and the choice of the program folder needs both. The work and cache paths are only
 * computed; creating a private folder is a separate step, which checks the owner and mode of what
 * it finds.
 */
#include "state/platformfolders.h"

#include "base/paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {

namespace fs = std::filesystem;

namespace {

Text environmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    // A relative value counts as unset. The null test has to come first, since getenv gives null
    // for an unset name.
    if (value == nullptr || *value == '\0' || value[0] != '/')
        return {};
    return withTrailingSlash(fromUtf8(value));
}

Text temporaryFolder()
{
    Text folder = environmentFolder("TMPDIR");
    return folder.empty() ? Text(u"/tmp/") : folder;
}

} // namespace

Text executableFolder()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return withTrailingSlash(fromPath(fs::current_path(error)));
    return withTrailingSlash(fromPath(exe.parent_path()));
}

Text findDataFolder(TextView exeFolder)
{
    const Text candidates[] = {
        withTrailingSlash(exeFolder),
        withTrailingSlash(exeFolder) + u"../share/tessarine/",
        withTrailingSlash(fromUtf8(TESSARINE_INSTALL_DATADIR)),
    };
    for (const Text& candidate : candidates) {
        if (fileExists(candidate + u"guide.css"))
            return candidate;
    }
    // With no guide.css in any candidate the caller still gets a folder, the executable's own.
    return candidates[0];
}

Text chooseProgramFolder(TextView exeFolder, TextView dataFolder)
{
    const Text folder = withTrailingSlash(exeFolder);
    if (::access(toUtf8(folder).c_str(), W_OK) == 0)
        return folder;

    Text dataHome = environmentFolder("XDG_DATA_HOME");
    if (dataHome.empty()) {
        const Text home = environmentFolder("HOME");
        dataHome = home.empty() ? temporaryFolder() : home + u".local/share/";
    }
    const Text userFolder = dataHome + u"Tessarine/";
    std::error_code error;
    fs::create_directories(toPath(userFolder), error);
    for (const TextView name :
         { TextView(u"guide.css"), TextView(u"Tessarine_readme.txt"), TextView(u"Tessarine.guide") }) {
        const Text target = userFolder + Text(name);
        // Files already there are kept, so a changed guide.css survives the next start.
        if (!fileExists(target))
            copyFileReplacing(Text(dataFolder) + Text(name), target);
    }
    return userFolder;
}

Text workFolderPath()
{
    const Text runtime = environmentFolder("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + u"Tessarine/";
    // The user id keeps the folders of several users apart in a shared temporary folder.
    return temporaryFolder() + u"Tessarine-" + decimal(::getuid()) + u"/";
}

Text cacheFolderPath()
{
    const Text cacheHome = environmentFolder("XDG_CACHE_HOME");
    if (!cacheHome.empty())
        return cacheHome + u"Tessarine/";
    const Text home = environmentFolder("HOME");
    if (!home.empty())
        return home + u".cache/Tessarine/";
    return temporaryFolder() + u"Tessarine-cache-" + decimal(::getuid()) + u"/";
}

void removeTree(TextView folder)
{
    std::error_code error;
    Text path(folder);
    // With a trailing slash a link would be resolved to its target. The length test keeps "/" from
    // becoming empty.
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    // remove_all deletes a symbolic link itself and never descends through one.
    fs::remove_all(toPath(path), error);
}

std::optional<Text> createPrivateFolder(TextView folder)
{
    std::string path = toUtf8(folder);
    // A trailing slash would make lstat follow a symbolic link.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // An existing entry is no failure yet: the checks below decide whether it is accepted. mkdir
    // makes only the last part of the path, so the parent must exist.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    // Rights of group and others are taken away: 0755 & 0077 is 0055, not zero, so the mode is set
    // to 0700.
    if ((info.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return std::nullopt;
    return withTrailingSlash(folder);
}

std::optional<Text> createTemporaryWorkFolder()
{
    std::string pattern = toUtf8(temporaryFolder()) + "tessarine-convert-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern then holds
    // the name of the folder it made.
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::nullopt;
    return withTrailingSlash(fromUtf8(pattern));
}

} // namespace tessarine::convert
