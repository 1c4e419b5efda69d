#pragma once

#include "base/result.h"
#include "base/text.h"

#include <optional>
#include <vector>

namespace tessarine::convert {

struct IndexEntry;
struct GuideState;

// The work file of earlier versions, which an interrupted run could leave in the PageSet folder.
inline constexpr char16_t IndexWorkFileName[] = u"guide_index.temp";

// Builds "guide_index.html": the page head, then an entry for every button line the second pass
// lists, sorted by label. The lines are what a work file written line by line and read back would
// give: the head's lines read back as the line reader splits them (a guide file name may hold a line
// end), and their entries come first.
class IndexPageBuilder {
public:
    // Starts the IndexEntryList anew with the entries of the head.
    // guidePath names the guide in the page's title.
    IndexPageBuilder(TextView guidePath, GuideState& guide);

    // A button line of a page, in page order; a line without "value=\"" gives no entry, nor one
    // beyond the capacity of the IndexEntryList.
    void addLine(Text line);

    // Sorts the entries and writes the page, and removes a work file left by an earlier run.
    // Buttons left out for the capacity get one warning. Nothing here is reported to the user; a page
    // that cannot be written whole is returned as the failure.
    [[nodiscard]] std::optional<Error> finish();

private:
    GuideState& m_guide;
    // The head as it reads back, which the page starts with.
    std::vector<Text> m_head;
    bool m_refused = false;
};

// The sort key of a button line: the text after its first "value=\"" with every "&nbsp;" removed,
// up to the next double quote. False for a line without "value=\"", which gives no entry.
bool indexEntryKey(TextView line, Text& key);

// Orders the entries by key + "|" + line, comparing UTF-16 code units; equal texts keep their order.
void sortIndexEntries(std::vector<IndexEntry>& entries);

// A button line as the index page lists it: "&nbsp;" becomes a blank, then up to 153 blanks right
// after each double quote are dropped (17 replacements, from a quote and 17 blanks down to one).
Text indexPageLine(TextView line);

} // namespace tessarine::convert
