/*
 * Converts path text to filesystem paths and back, cuts it at slashes, and wraps file operations
 * in their error_code forms, so that a filesystem failure becomes a return value.
 */
#include "base/paths.h"

namespace tessarine::convert {

namespace fs = std::filesystem;

fs::path toPath(TextView text)
{
    return fs::path(toUtf8(text));
}

Text fromPath(const fs::path& path)
{
    return fromUtf8(path.native());
}

TextView filePart(TextView path)
{
    // "a/b.txt" gives "b.txt", and "a/" gives an empty text.
    const std::size_t slash = path.rfind(u'/');
    return slash == TextView::npos ? path : path.substr(slash + 1);
}

TextView folderPart(TextView path)
{
    const std::size_t slash = path.rfind(u'/');
    return slash == TextView::npos ? TextView() : path.substr(0, slash + 1);
}

Text withTrailingSlash(TextView folder)
{
    Text result(folder);
    // An empty text becomes "/".
    if (result.empty() || result.back() != u'/')
        result.push_back(u'/');
    return result;
}

bool fileExists(TextView path)
{
    std::error_code error;
    return fs::is_regular_file(toPath(path), error);
}

std::int64_t fileSize(TextView path)
{
    std::error_code error;
    const auto size = fs::file_size(toPath(path), error);
    // A missing file and an empty one both give 0.
    return error ? 0 : static_cast<std::int64_t>(size);
}

bool copyFileReplacing(TextView from, TextView to)
{
    std::error_code error;
    const fs::path source = toPath(from);
    if (!fs::is_regular_file(source, error))
        return false;
    return fs::copy_file(source, toPath(to), fs::copy_options::overwrite_existing, error) && !error;
}

bool removeFile(TextView path)
{
    std::error_code error;
    // Also false when there was nothing to remove; an empty folder is removed like a file.
    return fs::remove(toPath(path), error);
}

} // namespace tessarine::convert
