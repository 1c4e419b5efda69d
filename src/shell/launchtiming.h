#pragma once

// Milestones of the viewer's start, for measuring how soon the first page shows. They are logged in
// the category "tessarine.timing" when it is switched on, e.g. with
// QT_LOGGING_RULES="tessarine.timing.debug=true"; see BENCHMARKS.md.
namespace tessarine::shell {

// Milliseconds since the process started (the kernel's start time of this process), so the time the
// dynamic loader takes before main() counts too.
double millisecondsSinceLaunch();

// Logs "<milliseconds> <step>" in "tessarine.timing".
void noteLaunchStep(const char* step);

} // namespace tessarine::shell
