#include "prescan.h"

#include "conversionrun.h"
#include "cp1252.h"
#include "linereader.h"
#include "paths.h"
#include "linekinds.h"
#include "warnings.h"

namespace tessarine::convert {

Text nodeKeyOfLine(TextView nodeLine)
{
    Text key;
    if (contains(nodeLine, u'"'))
        key = Text(trimBlanks(midFrom(field(nodeLine, u'"', 1), 7)));
    else
        key = Text(trimBlanks(field(nodeLine, u' ', 2)));
    if (key.empty())
        key = Text(trimBlanks(field(nodeLine, u'"', 2)));
    if (contains(key, u'\\'))
        key = Text(field(key, u'\\', 2));
    replaceAll(key, u" ", u"");
    lowerInPlace(key);
    replaceAll(key, u"'", u"\u00B4");
    return key;
}

void runPrescan(RunContext& run)
{
    GuideState& guide = run.guide;
    LineReader reader(toPath(run.program.GuidePath));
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
        if (isNodeLine(line) && !guide.nodeTable.addRow(nodeKeyOfLine(line)))
            noteLimitReached(guide, LimitKind::NodeTable);
    }
}

Text firstPageName(const RunContext& run)
{
    const NodeTable& table = run.guide.nodeTable;
    Text name;
    const std::int32_t last = std::min(run.guide.PageCount, table.NodeCount());
    for (std::int32_t row = 1; row <= last; ++row) {
        const TextView text = table.row(row);
        if (startsWith(text, u"main|"))
            name = Text(text.substr(5));
    }
    return name.empty() ? Text(u"0001.html") : name;
}

} // namespace tessarine::convert
