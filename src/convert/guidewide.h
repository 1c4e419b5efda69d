#pragma once

#include "base/text.h"

namespace tessarine::convert {

struct RunContext;

// A line outside the nodes (or the end line of a node): kept in the GuideInfoList unless it is a
// layout or navigation command; "@database aminet" warns the user.
void examineGuideLine(RunContext& run, TextView line);

// The end of the first pass: sorts the warnings, chooses the first page and hands both to the viewer.
void finishFirstPass(RunContext& run);

} // namespace tessarine::convert
