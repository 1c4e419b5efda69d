#pragma once

#include "text.h"

namespace tessarine::convert {

class LineReader;
class LineWriter;
struct RunContext;

// Converts the body of one node, line by line, into the open page. Returns when the node's end line
// is met or the guide ends; `workingLine` then holds the end line as the loop left it, or "".
void runBodyLoop(RunContext& run, LineReader& guide, LineWriter& page, Text& workingLine);

enum class BodyLineOutcome {
    Write, // the line is the page line
    Drop, // the line leaves no trace; the next line is read at once
    EndOfNode, // the line ends the node and goes back to the caller as it is
};

// Every step of one body line, from the drops to the line-number anchor: plain text replacement in a
// fixed order. Adds warnings and ButtonRefList rows to run.guide. Ends on any line: the restarts of
// the button loop stop when they repeat themselves or have re-read 8 Mi characters, with the "got
// stuck" warning.
BodyLineOutcome convertBodyLine(RunContext& run, Text& line);

} // namespace tessarine::convert
