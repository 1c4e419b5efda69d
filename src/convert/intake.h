#pragma once

namespace tessarine::convert {

struct RunContext;

// Looks at the first line of the guide: unpacks PowerPacker and XPK files and rejects files that are
// not AmigaGuide text. Returns false when the run must end (the user has been told why, unless the
// run is a nested one whose result is still packed).
bool runIntake(RunContext& run);

} // namespace tessarine::convert
