#pragma once

#include "cli/options.h"

#include <iosfwd>

namespace tessarine::cli {

// Runs the command line: converts every guide and returns the exit status.
int runConverter(const Options& options, std::ostream& out, std::ostream& errors);

} // namespace tessarine::cli
