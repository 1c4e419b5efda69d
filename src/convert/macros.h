#pragma once

#include "text.h"

namespace tessarine::convert {

struct RunContext;

// A "@macro" line of the main pass: registers the macro's name as one more TagTable row whose HTML
// is empty, so calls of it without arguments disappear from later pages.
void readMacroLine(RunContext& run, TextView line);

} // namespace tessarine::convert
