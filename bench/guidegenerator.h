#pragma once

#include <cstdint>
#include <string>

namespace tessarine::bench {

// Shape of a generated guide. The counts scale with the size so that cost per byte stays comparable
// between sizes; the largest guides hit the node and link figures of real disk-magazine archives.
struct GuideShape {
    std::uint64_t targetBytes = 0;
    int nodes = 0;
    int links = 0;  // a fifth of them name a line of their target
};

GuideShape shapeForSize(std::uint64_t targetBytes);

// Writes an AmigaGuide file of about shape.targetBytes bytes: @database header, a macro, nodes
// with attribute commands, links (some with line numbers), web addresses and plain prose.
// Deterministic for a given shape.
void writeGuide(const std::string& path, const GuideShape& shape);

} // namespace tessarine::bench
