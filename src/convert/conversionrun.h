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
    // Write the pages beside the PageSet folder and put them in place only when the run ends well
    // (see pagesetstaging.h): for a viewer that shows the last guide while the next one converts and
    // lets the user stop the run.
    bool stagePageSet = false;
};

enum class RunOutcome {
    Converted,    // a PageSet was written
    NoFileChosen, // the file dialog was cancelled; GuidePath is ""
    Rejected,     // the intake refused the file and told the user why
    Stopped,      // the user interface asked to stop; a staged PageSet was not put in place
    NotPutInPlace, // the staged pages could not replace the PageSet folder; the user was told
};

// Converts the guide at program.GuidePath (or the one chosen in the file dialog when no path was
// supplied) into its PageSet. Every problem is reported through run.ui inside the run; the result
// only says how the run ended, for callers that need an exit status. The run asks run.ui whether to
// stop after each page of the main pass and between its passes.
RunOutcome ConvertGuide(RunContext& run);

} // namespace tessarine::convert
