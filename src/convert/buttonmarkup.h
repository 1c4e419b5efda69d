#pragma once

#include "text.h"

// The steps that finish the buttons the button loop made: attribute quotes, the clean-up of alert
// lines, the repair of buttons a restart escaped and the removal of what is left of each link
// command, the escaping of labels and alert names, the button marker, stray quotes and the anchor of
// a link to a line. Each works on the whole line by text replacement.
namespace tessarine::convert {

struct RunContext;
struct GuideState;
class TagTable;
class WarningList;

// Q1: adds the attribute quotes; the blank after each button's ">" closes its value and goes.
void quoteButtonMarkup(Text& line);

// Q2: a line holding an alert and placeholders but no "}" loses its placeholders, and, when the last
// warning holds placeholders, the text after its first button up to the next ">" (and the warning
// its placeholders).
void cleanUpAlertLine(const TagTable& table, WarningList& warnings, Text& line);
// Whether cleanUpAlertLine changes the line (and reads the warning list).
bool alertLineNeedsCleanUp(TextView line);

// R1 to R4: buttons a restart escaped get their "<" back and their value closed, with the rest of
// their link command cut away; then what follows a button's ">" up to a "}" within 50 characters is
// removed.
void repairButtons(Text& line);

// R5: when the line's last button set the flag, the double quote the guide opened before a marked
// link is put back after its button; markers left over go.
void closeStrayQuote(bool strayQuoteMarkerOn, Text& line);

// E1: "'" and '"' in button labels become "&acute;" and "&quot;".
void escapeButtonLabels(Text& line);

// E2: alert node names are bracketed and their quotes escaped.
void escapeAlertNames(Text& line);

// M1: the marker "<!-- ¤b¤ -->" before every button.
void markButtons(Text& line);

// M2 and M3: the rest of a quoted target left right behind a button (or behind the quote R5 put
// back) goes; any other quoted target's "}" goes.
void repairStrayQuotes(Text& line);

// A1: a pending line number (one above 0) goes onto the last page reference of the line and into
// ButtonRefList, in two halves, as the line is finished apart from the state: the anchor that goes
// onto the line, and the ButtonRefList row (with the pending number emptied) that goes into the
// state.
void anchorLineNumber(Text& line, TextView pageReference, TextView lineNumber);
void recordLineNumber(GuideState& guide);

} // namespace tessarine::convert
