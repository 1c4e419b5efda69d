#pragma once

#include "convert/guidestate.h"
#include "convert/userinterface.h"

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

} // namespace tessarine::convert
