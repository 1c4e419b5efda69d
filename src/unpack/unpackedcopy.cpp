#include "unpack/unpackedcopy.h"

#include "base/paths.h"
#include "convert/guidestate.h"
#include "state/platformfolders.h"

#include <cstdint>
#include <filesystem>

namespace tessarine::unpack {

using convert::Text;
using convert::TextView;

namespace {

// FNV-1a over the path's UTF-8 bytes: the same folder gives the same cache folder in every run.
std::uint64_t hashOfPath(TextView path)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : convert::toUtf8(path)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

Result<Text> writeCopy(const Text& path, ByteView bytes)
{
    auto written = writeWholeFile(convert::toPath(path), bytes);
    if (written)
        return path;
    convert::removeFile(path);
    return written.error();
}

// Creates each level of `folder` below `cacheFolder` private to the user; false when one of them
// cannot be made or is not the user's own folder.
bool makePrivateFolders(const Text& cacheFolder, const Text& folder)
{
    // The folder that holds the cache folder ($XDG_CACHE_HOME) is the user's to make as usual.
    std::error_code ignored;
    std::filesystem::create_directories(
        convert::toPath(convert::folderPart(TextView(cacheFolder).substr(0, cacheFolder.size() - 1))),
        ignored);
    Text level = cacheFolder;
    if (!convert::createPrivateFolder(level))
        return false;
    for (std::size_t from = cacheFolder.size(); from < folder.size();) {
        const std::size_t slash = folder.find(u'/', from);
        const std::size_t end = slash == Text::npos ? folder.size() : slash + 1;
        level = folder.substr(0, end);
        if (!convert::createPrivateFolder(level))
            return false;
        from = end;
    }
    return true;
}

} // namespace

Text cacheFolderFor(TextView cacheFolder, TextView folder)
{
    static constexpr char digits[] = "0123456789abcdef";
    const std::uint64_t hash = hashOfPath(folder);
    Text name;
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(static_cast<char16_t>(digits[(hash >> shift) & 0xF]));
    return convert::withTrailingSlash(cacheFolder) + u"unpacked/" + name + u"/";
}

Result<Text> storeUnpackedCopy(const convert::ProgramState& program, TextView path, ByteView bytes)
{
    const Text nextToPacked(path);
    auto stored = writeCopy(nextToPacked, bytes);
    if (stored || program.CacheFolder.empty())
        return stored;

    const Text cacheFolder = convert::withTrailingSlash(program.CacheFolder);
    const Text folder = cacheFolderFor(cacheFolder, convert::folderPart(path));
    const Text inCache = folder + Text(convert::filePart(path));
    std::string cacheReason = "the cache folder " + convert::toUtf8(folder) + " cannot be made";
    if (makePrivateFolders(cacheFolder, folder)) {
        auto cached = writeCopy(inCache, bytes);
        if (cached)
            return cached;
        cacheReason = convert::toUtf8(inCache) + ": " + cached.error().message;
    }
    return Error { ErrorCode::CannotWrite, stored.error().message + "; " + cacheReason,
                   convert::toPath(path) };
}

} // namespace tessarine::unpack
