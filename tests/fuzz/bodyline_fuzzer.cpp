// Feeds arbitrary bytes through the body line conversion: the bytes are read as Windows-1252 lines
// of one node body, each line converted by convertBodyLine against a small NodeTable. The fuzzer
// looks for crashes, sanitizer errors and lines that do not end (use -timeout).
#include "bodyloop.h"
#include "conversionrun.h"
#include "cp1252.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace tessarine::convert;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ProgramState program;
    GuideState guide;
    SilentUserInterface ui(false);
    RunContext run { program, guide, ui, nullptr };
    for (const char16_t* key : { u"main", u"intro", u"mynode", u"node", u"bob\u00B4s" })
        guide.nodeTable.addRow(key);
    guide.PageCount = 9;
    program.GuidePath = u"/guides/demo.guide";
    // The first byte chooses the setting the bad-character step reads.
    if (size > 0) {
        program.RemoveBadChars = data[0] & 1;
        ++data;
        --size;
    }

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find_first_of(std::string_view("\n\r\0", 3), start);
        if (end == std::string_view::npos)
            end = bytes.size();
        Text line = decodeCp1252(bytes.substr(start, end - start));
        if (convertBodyLine(run, line) == BodyLineOutcome::Write)
            guide.linkState.emptyForNextLine();
        start = end + 1;
    }
    return 0;
}
