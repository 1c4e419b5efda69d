#pragma once

#include "base/text.h"
#include "convert/pagestyle.h"

#include <string_view>
#include <vector>

// One body line of a node becomes one page line. The line is read as a reader of the guide sees it:
// commands a line starts with (its end, the next node, browse and index commands, remarks, the
// title); the escapes "\@" and "\\"; buttons «@{"Label" link Node 12}» and the other button
// commands; attribute commands and the guide's macros; and text, in which web addresses become links.
namespace tessarine::convert {

class NodeTable;
class TagTable;
class GuideMacros;

enum class BodyLineOutcome {
    Write, // the line is the page line
    Drop, // a command line: it leaves no trace on the page
    EndOfNode, // "@endnode": the node ends; the line goes back to the caller as read
    NextNode, // a node line: the node ends, and the line starts the next one
};

// What a body line's conversion reads besides the line.
struct BodyLineContext {
    const NodeTable& nodeTable;
    // Macro names of every guide converted so far (their calls are removed) ...
    const TagTable& tagTable;
    // ... and the macros of this guide, which are expanded.
    const GuideMacros& macros;
    // File part of the guide's path, for the title command.
    TextView guideFileName;
    // "0009.html", the page being written, for the warnings.
    TextView pageFileName;
    bool removeBadCharacters = false;
};

// What the conversion gives besides the page line, appended in the order of the line.
struct BodyLineNotes {
    std::vector<Text> warnings;
    // "0005.html|12" for each link to line 12 of page 5.
    std::vector<Text> lineReferences;
};

// Converts `line` in place (for Write) and notes its warnings and line references. `style` carries
// the page's open attribute elements from line to line. Never fails: broken commands (an "@{" with no
// "}", a label whose quote is never closed) stay as text, unknown commands are left out with a
// warning, and nothing in a line can make a button run a program.
BodyLineOutcome convertBodyLine(const BodyLineContext& context, PageStyle& style, Text& line,
                                BodyLineNotes& notes);

// False when a line's Windows-1252 bytes, decoded, would come out of convertBodyLine as they are: no
// command, escape, character to escape or web address can be in them. Such lines are written as
// read.
bool bytesNeedConversion(std::string_view bytes, bool removeBadCharacters);

} // namespace tessarine::convert
