// Feeds arbitrary bytes through the body line conversion: the bytes are read as Windows-1252 lines
// of one node body, each line converted by convertBodyLine against a small NodeTable and two macros
// (one that calls itself). The fuzzer looks for crashes, sanitizer errors and lines that do not end
// (use -timeout).
#include "base/cp1252.h"
#include "convert/bodyline.h"
#include "convert/macros.h"
#include "convert/tables.h"
#include "convert/tagtable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace tessarine::convert;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NodeTable nodeTable;
    for (const char16_t* key : { u"main", u"intro", u"mynode", u"node", u"bob\u00B4s" })
        nodeTable.addRow(key);
    const TagTable tagTable;
    GuideMacros macros;
    macros.define(u"m", u"@{b}$1@{ub} @{\"$2\" link $3}");
    macros.define(u"loop", u"x@{loop}@{loop}");
    // The first byte chooses the setting the bad-character check reads.
    const bool removeBadCharacters = size > 0 && (data[0] & 1) != 0;
    if (size > 0) {
        ++data;
        --size;
    }
    const BodyLineContext context { nodeTable,     tagTable,     macros,
                                    u"demo.guide", u"0009.html", removeBadCharacters };
    PageStyle style;
    BodyLineNotes notes;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find_first_of(std::string_view("\n\r\0", 3), start);
        if (end == std::string_view::npos)
            end = bytes.size();
        Text line = decodeCp1252(bytes.substr(start, end - start));
        convertBodyLine(context, style, line, notes);
        notes = BodyLineNotes();
        start = end + 1;
    }
    return 0;
}
