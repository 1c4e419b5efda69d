#pragma once

namespace tessarine::convert {

struct RunContext;

// Looks at the first line of the guide: unpacks PowerPacker and XPK files (GuidePath then names the
// unpacked copy) and rejects files that are not AmigaGuide text. A file that is missing, a folder or
// unreadable is rejected before its first line is read. Returns false when the run must end; the
// user has then been told why, in one box that names the cause.
bool runIntake(RunContext& run);

} // namespace tessarine::convert
