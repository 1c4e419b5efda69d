#pragma once

#include <cstdint>
#include <string>

namespace tessarine::bench {

// Shape of a generated guide. The counts scale with the size so that the mix of lines per megabyte
// stays the same between sizes; the largest guides hit the node and link figures of real
// disk-magazine archives (9999 nodes, 50000 links).
struct GuideShape {
    std::uint64_t targetBytes = 0;
    int nodes = 0;
    int links = 0; // a fifth of them name a line of their target
    // Every link names a node the guide lacks, as in a guide whose nodes were renamed after its
    // links were written: each link then costs a warning as well.
    bool missingTargets = false;
};

GuideShape shapeForSize(std::uint64_t targetBytes);

// What writeGuide wrote, counted as it went.
struct GuideCounts {
    std::uint64_t bytes = 0;
    int nodes = 0;
    int links = 0;
    int linksWithLine = 0;
    int lines = 0; // of the whole file
};

// Writes an AmigaGuide file of about shape.targetBytes bytes: a header with a macro, then
// shape.nodes nodes of prose lines of varying length (some empty, some indented), attribute
// commands, calls of the macro without arguments, web addresses and exactly shape.links links spread
// over the nodes (some lines hold two). Every link names an existing node; a fifth name a line that
// exists in the target node. Deterministic for a given shape.
GuideCounts writeGuide(const std::string& path, const GuideShape& shape);

} // namespace tessarine::bench
