#pragma once

namespace tessarine::convert {

class LineWriter;
struct RunContext;

// Creates "guide_index.temp" in the PageSet folder and writes its head.
void openIndexWorkFile(RunContext& run, LineWriter& workFile);
// Writes the tail, builds "guide_index.html" from the sorted entries and deletes the work file.
void finishIndexPage(RunContext& run, LineWriter& workFile);

} // namespace tessarine::convert
