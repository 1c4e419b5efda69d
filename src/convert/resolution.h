#pragma once

#include "base/result.h"
#include "base/text.h"

#include <functional>
#include <optional>

namespace tessarine::convert {

struct RunContext;

// The second pass over the written pages 1 to PageCount. Each page that ButtonRefList rows name gets
// an anchor line "<a name=\"N\"></a>" before every body line N that a link names (the end-of-data
// marker counts as the line after the last body line); the rows taken are emptied, rows naming no
// page of the guide stay. Every button piece of every page of more than 20 characters (up to its
// first ">") is handed to `listLine`, in page order, and a button whose target page cannot be read
// shows the "Warning!" box and appends a warning after the sorted ones.
//
// A page is rewritten into "NNNN.htmltemp" and renamed over the page only once the copy is complete,
// so a page that cannot be read or written keeps its first-pass content; no ".htmltemp" file is left.
// Returns the first page (in page order) whose anchors could not be written, and why; a page that
// cannot be read is no failure here.
[[nodiscard]] std::optional<Error> runResolutionPass(RunContext& run,
                                                     const std::function<void(Text)>& listLine);

} // namespace tessarine::convert
