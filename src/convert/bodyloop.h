#pragma once

#include "base/text.h"

namespace tessarine::convert {

class LineFinisher;
class LineReader;
struct RunContext;

enum class BodyLoopEnd {
    EndOfNode, // the node's "@endnode" line
    NextNode, // a node line that starts the next page
    EndOfGuide,
};

// Converts the body of one node, line by line (see bodyline.h), handing each page line to `page`,
// which writes it; warnings and line references go into run.guide. Returns when the node ends:
// `workingLine` then holds the end line or the next node line as read, or "" at the end of the
// guide.
BodyLoopEnd runBodyLoop(RunContext& run, LineReader& guide, LineFinisher& page, Text& workingLine);

} // namespace tessarine::convert
