#pragma once

#include <cstddef>
#include <cstdint>

// What the main pass sets aside for the pass that anchors the pages after it, and how that pass
// handles a page by its size. Memory and open files stay bounded whatever the guide; within the
// bounds, a page is read back no more often than needed.
namespace tessarine::convert::budget {

// The button lines kept for the second pass, all pages together; pages beyond are read back there.
inline constexpr std::size_t kMostKeptBytes = std::size_t { 16 } << 20;

// Page files left open for the second pass: half of the descriptors the process may open beyond a
// reserve for everything else, and no more than there are pages.
std::size_t openFilesToSpare();

// Pages larger than this are anchored and scanned on the thread that reports them, handing over what
// each line holds at once, so memory stays bounded whatever a page's size.
inline constexpr std::uint64_t kLargestPageScannedAhead = std::uint64_t { 1 } << 20;

// Pages up to this size are anchored in place: read whole, and written again only from their first
// anchor on. Larger ones go through a copy, which keeps memory flat whatever the page's size.
inline constexpr std::size_t kLargestPageInPlace = std::size_t { 4 } << 20;

} // namespace tessarine::convert::budget
