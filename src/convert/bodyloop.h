#pragma once

#include "text.h"

#include <cstdint>

namespace tessarine::convert {

class LineFinisher;
class LineReader;
struct ProgramState;
struct RunContext;
class WarningList;

// Converts the body of one node, line by line, handing each page line to `page`, which finishes and
// writes it. Returns when the node's end line is met or the guide ends; `workingLine` then holds the
// end line as the loop left it, or "".
void runBodyLoop(RunContext& run, LineReader& guide, LineFinisher& page, Text& workingLine);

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

// What the last steps of a page line take from the state as its links left it. Those steps change
// nothing but the line and the warning list, so a line can be finished on another thread while the
// next ones are converted.
struct LineFinish {
    // False for a line no step can change: only a pending line number may go onto it.
    bool allSteps = true;
    bool strayQuoteMarkerOn = false;
    bool anchorsLineNumber = false;
    Text pageReference;
    Text lineNumber;
    // How many finishing steps takeStepsBeforeWarnings took already.
    std::uint8_t stepsTaken = 0;
};

// convertBodyLine in three parts. startBodyLine takes every step up to the last link; on Write, the
// line is finished by finishBodyLine and then recordLineNumber (of buttonmarkup.h) is called, before
// the link state is emptied for the next line.
// `reactsToSomeStep`: the caller found already that some step could change the line (see
// bytesReactToAnyStep), which is then not asked again.
BodyLineOutcome startBodyLine(RunContext& run, Text& line, LineFinish& finish, bool reactsToSomeStep = false);
void finishBodyLine(const ProgramState& program, WarningList& warnings, const LineFinish& finish, Text& line);
// The first finishing steps, up to one that would read or change the warning list, taken ahead of
// the others (and on another thread); finishBodyLine then takes the rest.
void takeStepsBeforeWarnings(const ProgramState& program, LineFinish& finish, Text& line);

} // namespace tessarine::convert
