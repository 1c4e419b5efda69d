#include "convert/pagesetstaging.h"

#include "base/paths.h"
#include "state/platformfolders.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {

namespace fs = std::filesystem;

namespace {

bool isPageName(const std::string& name)
{
    constexpr std::string_view kSuffix = ".html";
    if (name.size() < kSuffix.size())
        return false;
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        char c = name[name.size() - kSuffix.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kSuffix[i])
            return false;
    }
    return true;
}

Text withoutTrailingSlash(TextView folder)
{
    Text path(folder);
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    return path;
}

// Moves what the old PageSet folder holds besides pages into the new one, where the run did not write
// a file of the same name.
void carryOverKeptFiles(const fs::path& oldFolder, const fs::path& newFolder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(oldFolder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code entryError;
        if (isPageName(name) && !entry.is_directory(entryError))
            continue;
        const fs::path target = newFolder / entry.path().filename();
        if (fs::exists(fs::symlink_status(target, entryError)))
            continue;
        fs::rename(entry.path(), target, entryError);
    }
}

bool exchange(const fs::path& a, const fs::path& b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    errno = EINVAL;
    return false;
#endif
}

} // namespace

PageSetStaging::~PageSetStaging()
{
    if (!m_staging.empty())
        removeTree(m_staging);
}

bool PageSetStaging::begin(TextView pageSetFolder)
{
    m_target = withoutTrailingSlash(pageSetFolder);
    const Text parent(folderPart(m_target));
    const Text name(filePart(m_target));
    if (parent.empty() || name.empty())
        return false;
    // A PageSet folder that is a link to another place is written through the link, as before; a
    // file in its place is reported by the run in place, before any page is written.
    std::error_code error;
    const fs::file_status target = fs::symlink_status(toPath(m_target), error);
    if (fs::is_symlink(target) || (fs::exists(target) && !fs::is_directory(target)))
        return false;
    std::random_device entropy;
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(entropy()));
        const Text candidate = parent + u"." + name + u".partial-" + fromAscii(suffix);
        // The mode the PageSet folder would have been made with, as the user's umask allows.
        if (::mkdir(toUtf8(candidate).c_str(), 0777) == 0) {
            m_staging = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PageSetStaging::commit()
{
    if (m_staging.empty())
        return false;
    const fs::path target = toPath(m_target);
    const fs::path staged = toPath(m_staging);
    std::error_code error;
    const fs::file_status old = fs::symlink_status(target, error);
    if (!fs::exists(old)) {
        fs::rename(staged, target, error);
        if (error)
            return false;
        m_staging.clear();
        return true;
    }
    if (!fs::is_directory(old))
        return false;

    if (!exchange(staged, target)) {
        // File systems without the exchange: the old folder steps aside for a moment.
        const Text asidePath = m_staging + u".old";
        const fs::path aside = toPath(asidePath);
        fs::rename(target, aside, error);
        if (error)
            return false;
        fs::rename(staged, target, error);
        if (error) {
            std::error_code undo;
            fs::rename(aside, target, undo);
            return false;
        }
        m_staging = asidePath;
    }
    // m_staging now names the old folder: what it keeps moves over, the rest goes with it.
    carryOverKeptFiles(toPath(m_staging), target);
    return true;
}

} // namespace tessarine::convert
