#pragma once

namespace tessarine::convert {

class LineWriter;
struct RunContext;

// The second pass over the written pages: anchor lines where links name a line, the target test of
// every button, and one index work-file line per button.
void runResolutionPass(RunContext& run, LineWriter& indexWorkFile);

} // namespace tessarine::convert
