#pragma once

#include <string>
#include <vector>

// The search and the export of the viewer, timed inside a child process of the harness so that its
// peak memory is theirs alone. The child rebuilds the state a conversion leaves behind (the
// PageSet's page count and folder, the guide's path and its macro rows in the TagTable) from the
// guide and its PageSet, which is not timed, then runs the operation several times over the same
// pages and prints one line per run, "run" + the seconds of that run + a figure of its result
// (hits, bytes exported), and at the end "peak" + its peak resident size in kilobytes.
namespace tessarine::bench {

// arguments: "search" GUIDE PAGESET RUNS WORD OUTPUT_FOLDER, or "export" GUIDE PAGESET RUNS.
// Returns the exit status.
int runPageSetWork(const std::vector<std::string>& arguments);

} // namespace tessarine::bench
