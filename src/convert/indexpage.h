#pragma once

#include "text.h"

#include <vector>

namespace tessarine::convert {

class LineWriter;
struct IndexEntry;
struct RunContext;

inline constexpr char16_t IndexWorkFileName[] = u"guide_index.temp";

// Creates "guide_index.temp" in the PageSet folder, replacing an older one, and writes its head. When
// the file cannot be created the writer stays closed and swallows the lines; the run goes on.
void openIndexWorkFile(RunContext& run, LineWriter& workFile);

// Writes the tail of the work file, builds "guide_index.html" from its button lines sorted by label,
// and deletes the work file. Buttons beyond the capacity of the IndexEntryList are left out of the
// page, with one warning. Nothing here is reported to the user.
void finishIndexPage(RunContext& run, LineWriter& workFile);

// The sort key of a work-file line: the text after its first "value=\"" with every "&nbsp;" removed,
// up to the next double quote. False for a line without "value=\"", which gives no entry.
bool indexEntryKey(TextView line, Text& key);

// Orders the entries by key + "|" + line, comparing UTF-16 code units; equal texts keep their order.
void sortIndexEntries(std::vector<IndexEntry>& entries);

// A work-file line as the index page lists it: "&nbsp;" becomes a blank, then up to 153 blanks right
// after each double quote are dropped (17 replacements, from a quote and 17 blanks down to one).
Text indexPageLine(TextView line);

} // namespace tessarine::convert
