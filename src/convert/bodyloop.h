#pragma once

#include "text.h"

namespace tessarine::convert {

class LineReader;
class LineWriter;
struct RunContext;

// Converts the body of one node, line by line, into the open page. Returns when the node's end line
// is met or the guide ends; `workingLine` then holds the end line as the loop left it, or "".
void runBodyLoop(RunContext& run, LineReader& guide, LineWriter& page, Text& workingLine);

} // namespace tessarine::convert
