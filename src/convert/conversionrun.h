#pragma once

#include "base/result.h"
#include "convert/runcontext.h"

#include <optional>

namespace tessarine::convert {

enum class RunOutcome {
    Converted, // a PageSet was written
    NoFileChosen, // the file dialog was cancelled; GuidePath is ""
    Rejected, // the intake refused the file and told the user why
    WriteFailed, // the PageSet could not be written whole; nothing has told the user yet
    Stopped, // the user interface asked to stop; a staged PageSet was not put in place
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Converted;
    // With WriteFailed: the first folder or file of the PageSet that could not be created or
    // written, and why.
    std::optional<Error> failure;
};

// Converts the guide at program.GuidePath (or the one chosen in the file dialog when no path was
// supplied) into its PageSet. What the intake refuses is reported through run.ui inside the run.
// A PageSet that cannot be written is not: the run returns the first failure for the caller to
// report once. When the PageSet folder cannot be made or a page cannot be written, the run ends
// after the main pass, before the first pass is finished (the viewer is not pointed at the guide);
// a failure of the later passes (line anchors, the index page) ends it as usual. The run asks run.ui
// whether to stop after each page of the main pass and between its passes.
[[nodiscard]] RunResult ConvertGuide(RunContext& run);

} // namespace tessarine::convert
