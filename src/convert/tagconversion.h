#pragma once

#include "text.h"

// Attribute commands of body lines ("@{b}", "@{fg shine}", macros, ...) and the escaping of "<" and
// ">". Commands become placeholders before the escaping and HTML after the link steps, so their
// HTML survives the escaping while a guide's own "<" and ">" reach the page as "&lt;" and "&gt;".
namespace tessarine::convert {

class TagTable;
class WarningList;

// Phase 1: every row's command, matched without regard to case, becomes the row's placeholder, row
// by row in index order.
void convertCommandsToPlaceholders(const TagTable& table, Text& line);

// The two phases done literally, one row after another over the whole line. The functions above
// give the same lines with one pass where they can prove it; tests hold them to these.
void convertCommandsRowByRow(const TagTable& table, Text& line);
void convertPlaceholdersRowByRow(const TagTable& table, Text& line);

// "<" becomes "&lt;", then ">" becomes "&gt;". Nothing else of the guide text is escaped.
void escapeAngleBrackets(Text& line);

// Phase 2: every row's placeholder becomes the row's HTML, row by row in index order.
void convertPlaceholdersToHtml(const TagTable& table, Text& line);

// A line that still holds "@{" is added to the warnings once per row whose command it does not hold,
// which after phase 1 is every row.
void reportUnconvertedCommands(const TagTable& table, TextView line, WarningList& warnings);
// Whether reportUnconvertedCommands may report the line: it holds "@{".
bool mayReportUnconvertedCommands(TextView line);

// Removes placeholders numbered 0 to TagCount that no step turned into HTML.
void removeLeftoverPlaceholders(const TagTable& table, Text& line);

// Removes every placeholder numbered 0 to TagCount (the clean-up of alert lines and warnings).
void removePlaceholders(const TagTable& table, Text& text);

} // namespace tessarine::convert
