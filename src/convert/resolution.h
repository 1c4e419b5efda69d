#pragma once

#include "base/result.h"
#include "base/text.h"

#include <functional>
#include <optional>

namespace tessarine::convert {

class PageStore;
struct RunContext;

// The second pass over the written pages 1 to PageCount, read and rewritten through `pages`, which
// holds what the main pass kept of them. Each page that ButtonRefList rows name gets an anchor line
// "<a name=\"N\"></a>" before every body line N that a link names (the end-of-data marker counts as
// the line after the last body line); the rows taken are emptied, rows naming no page of the guide
// stay. Every button piece of every page of more than 20 characters (up to its first ">") is handed
// to `listLine`, in page order, and a button whose target page cannot be read shows the "Warning!"
// box and appends a warning after the sorted ones.
//
// A page that cannot be read or written keeps its first-pass content (see PageStore::rewrite).
// Returns the first page (in page order) whose anchors could not be written, and why; a page that
// cannot be read is no failure here.
[[nodiscard]] std::optional<Error> runResolutionPass(RunContext& run, PageStore& pages,
                                                     const std::function<void(Text)>& listLine);

} // namespace tessarine::convert
