#pragma once

#include "text.h"

// Links of body lines become buttons. The many written forms of a link command are first brought
// into one form ("@{", quoted label, " LINK ", target, "}"); then the button loop replaces each
// link head ("@{" + quoted label + " LINK") by button markup written without attribute quotes, so its
// own searches for double quotes see only the guide's. The rest of each command is cut away later by
// the steps in buttonmarkup.h.
namespace tessarine::convert {

struct RunContext;
struct LinkState;

// Brings link commands into one form: "@node" and "@endnode" upper-cased, " link " (also TAB-
// separated, ALINK, a quoted "System" command) as " LINK ", " }" as "}", "@{ \"" as "@{\"".
void normaliseLinkCommands(Text& line);

enum class ButtonLoopEnd {
    Finished,
    // The line still holds more than one "@{": the caller runs the normalisation and the steps after
    // it again on the line as it is, then the loop once more.
    Restart,
};

// Turns the line's links into button markup, looking each target up in the NodeTable. Unknown and
// empty targets get alert buttons and warnings; a quoted target followed by a number sets
// PendingLineNumber. Bounded: at most 31 passes of 41 targets, with the "got stuck" warning after
// 200 targets without an end.
ButtonLoopEnd runButtonLoop(RunContext& run, Text& line);

// "Tessarine got stuck with line: '...' in file: NNNN.html".
void warnGotStuck(RunContext& run, TextView line);

} // namespace tessarine::convert
