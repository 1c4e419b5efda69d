#include "convert/prescan.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/orderedwork.h"
#include "base/paths.h"
#include "convert/guidestate.h"
#include "convert/linekinds.h"
#include "convert/warnings.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessarine::convert {

Text nodeNameOfLine(TextView nodeLine)
{
    Text key;
    if (contains(nodeLine, u'"'))
        key = Text(trimBlanks(textFrom(fieldAt(nodeLine, u'"', 0), 6)));
    else
        key = Text(trimBlanks(fieldAt(nodeLine, u' ', 1)));
    if (key.empty())
        key = Text(trimBlanks(fieldAt(nodeLine, u'"', 1)));
    if (contains(key, u'\\'))
        key = Text(fieldAt(key, u'\\', 1));
    key = Text(trimBlanks(key));
    lowerInPlace(key);
    replaceAll(key, u"'", u"\u00B4");
    return key;
}

Text nodeKeyOfLine(TextView nodeLine)
{
    return removeAll(nodeNameOfLine(nodeLine), u" ");
}

std::vector<NodeLineNames> nodeKeysOfLines(const std::filesystem::path& path, std::uint64_t begin,
                                           std::uint64_t end)
{
    std::vector<NodeLineNames> keys;
    LineReader reader(path);
    if (begin > 0)
        reader.seek(begin);
    reader.stopAt(end);
    std::string bytes;
    Text line;
    // Only a line that starts with "@" and an "n" in either case can be a node line (removing the
    // blanks before a "}" can only bring the "}" there), and only those are decoded.
    while (reader.readNextLineStartingWith('@', bytes)) {
        if (bytes.size() < 2 || (bytes[1] != 'n' && bytes[1] != 'N'))
            continue;
        line = decodeCp1252(bytes);
        if (contains(line, u'}')) {
            replaceAll(line, u" }", u"}");
            replaceAll(line, u"  }", u"}");
        }
        if (isNodeLine(line)) {
            Text name = nodeNameOfLine(line);
            Text key = removeAll(name, u" ");
            keys.push_back({ std::move(key), std::move(name) });
        }
    }
    return keys;
}

std::uint64_t nextLineStart(const std::filesystem::path& path, std::uint64_t offset)
{
    constexpr std::size_t kWindow = std::size_t { 1 } << 16;
    if (offset == 0)
        return 0;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return UINT64_MAX;
    std::string window(kWindow, '\0');
    ssize_t count = 0;
    do {
        count = ::pread(descriptor, window.data(), window.size(), static_cast<off_t>(offset - 1));
    } while (count < 0 && errno == EINTR);
    ::close(descriptor);
    if (count <= 0)
        return UINT64_MAX;
    // The window starts one byte early, so a line that starts right at `offset` is found too. The
    // line end must lie wholly inside the window: a CR as its last byte may be the first of a pair.
    const std::string_view read(window.data(), static_cast<std::size_t>(count));
    std::size_t position = 0;
    takeLine(read, position);
    return position < read.size() ? offset - 1 + position : UINT64_MAX;
}

void runPrescan(TextView guidePath, GuideState& guide)
{
    // Below this size one thread reads the guide faster than two start.
    constexpr std::uint64_t kSplitFrom = std::uint64_t { 4 } << 20;
    const std::filesystem::path path = toPath(guidePath);
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(path, error);
    const std::uint64_t split = !error && size >= kSplitFrom ? nextLineStart(path, size / 2) : UINT64_MAX;
    const auto addRows = [&](const std::vector<NodeLineNames>& keys) {
        for (const NodeLineNames& names : keys) {
            if (!guide.nodeTable.addRow(names.key, names.name))
                noteLimitReached(guide, LimitKind::NodeTable);
        }
    };
    if (split == UINT64_MAX) {
        addRows(nodeKeysOfLines(path, 0, UINT64_MAX));
        return;
    }
    forEachInOrderOnTwoThreads<std::vector<NodeLineNames>>(
        2,
        [&](std::size_t half, std::vector<NodeLineNames>& keys) {
            keys = half == 0 ? nodeKeysOfLines(path, 0, split) : nodeKeysOfLines(path, split, UINT64_MAX);
        },
        [&](std::size_t, std::vector<NodeLineNames>& keys) { addRows(keys); });
}

Text firstPageName(const GuideState& guide)
{
    const NodeTable& table = guide.nodeTable;
    Text name;
    const std::int32_t last = std::min(guide.PageCount, table.NodeCount());
    for (std::int32_t row = 1; row <= last; ++row) {
        const TextView text = table.row(row);
        if (startsWith(text, u"main|"))
            name = Text(text.substr(5));
    }
    return name.empty() ? Text(u"0001.html") : name;
}

} // namespace tessarine::convert
