#pragma once

#include "base/text.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tessarine::convert {

struct GuideState;

// The name a node line gives its node as links name it: lower-cased, every apostrophe turned into an
// acute accent (U+00B4), blanks at both ends trimmed. The line has had its " }" clean-up already.
Text nodeNameOfLine(TextView nodeLine);
// The key a node line gives in the NodeTable: its name without blanks.
Text nodeKeyOfLine(TextView nodeLine);

struct NodeLineNames {
    Text key;
    Text name;
    bool operator==(const NodeLineNames&) const = default;
};

// Reads the whole guide once and gives every node line its row in the NodeTable. A large guide is
// read in two halves, one on each thread, split where a line starts.
void runPrescan(TextView guidePath, GuideState& guide);

// The keys and names of the node lines among the lines of the file from byte `begin` (where a line
// starts) up to byte `end` (where one starts, or beyond the end), in order.
std::vector<NodeLineNames> nodeKeysOfLines(const std::filesystem::path& path, std::uint64_t begin,
                                           std::uint64_t end);
// The first place at or after byte `offset` (at least 1) where a line of the file starts, as the
// line reader splits lines; UINT64_MAX when none is found in the 64 KiB from there or the file ends
// first.
std::uint64_t nextLineStart(const std::filesystem::path& path, std::uint64_t offset);

// The page the viewer shows first: the page of the last "main" row among rows 1 to PageCount, else
// "0001.html".
Text firstPageName(const GuideState& guide);

} // namespace tessarine::convert
