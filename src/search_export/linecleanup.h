#pragma once

#include <string>
#include <string_view>

// The clean-up of the page title line that the search shows for each page with hits, on the page
// bytes (see pagebytes.h).
namespace tessarine::searchexport {

// The search's tag clean-up: each of "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<pre>", "</pre>",
// "<font color=white>" and "</font>" becomes one blank, with the result of replacing them one after
// the other in that order (so "<font<b>color=white>" becomes one blank, as the blank left by "<b>"
// completes the font tag). Other markup stays. `cleaned` is overwritten.
void cleanUpSearchTags(std::string_view line, std::string& cleaned);

} // namespace tessarine::searchexport
