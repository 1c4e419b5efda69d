#pragma once

#include "state.h"
#include "userinterface.h"

namespace tessarine::convert {

class GuideUnpacker;

// Everything one conversion run reads and changes. The unpacker is optional: without one, packed
// guides end the run with the intake's "Compressed file detected" message.
struct RunContext {
    ProgramState& program;
    GuideState& guide;
    UserInterface& ui;
    GuideUnpacker* unpacker = nullptr;
};

enum class RunOutcome {
    Converted,    // a PageSet was written
    NoFileChosen, // the file dialog was cancelled; GuidePath is ""
    Rejected,     // the intake refused the file and told the user why
};

// Converts the guide at program.GuidePath (or the one chosen in the file dialog when no path was
// supplied) into its PageSet. Every problem is reported through run.ui inside the run; the result
// only says how the run ended, for callers that need an exit status.
RunOutcome ConvertGuide(RunContext& run);

} // namespace tessarine::convert
