#pragma once

#include "text.h"

namespace tessarine::convert {

struct RunContext;

// The key a node line gives in the NodeTable: the node name without blanks, lower-cased, with every
// apostrophe turned into an acute accent (U+00B4). The line has had its " }" clean-up already.
Text nodeKeyOfLine(TextView nodeLine);

// Reads the whole guide once and gives every node line its row in the NodeTable.
void runPrescan(RunContext& run);

// The page the viewer shows first: the page of the last "main" row among rows 1 to PageCount, else
// "0001.html".
Text firstPageName(const RunContext& run);

} // namespace tessarine::convert
