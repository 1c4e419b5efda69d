#pragma once

#include "text.h"

// Characters the body line conversion puts into a working line for its own bookkeeping. None of them
// can come from a guide: a guide byte becomes a Windows-1252 character, and 0x80..0x9F decode to
// other code points (0x80 is the euro sign), except the five undefined bytes, which decode to
// U+0081, U+008D, U+008F, U+0090 and U+009D. The characters below avoid those five.
namespace tessarine::convert::marker {

// Starts and ends every TagTable placeholder (and the stray-quote marker text).
inline constexpr char16_t Placeholder = u'\u0080';

// Around the node name of a "not supported" alert and the label of an external-file alert until the
// alert names are escaped. The original used 'ü' and 'ý', which German and Icelandic guides write
// themselves; a guide's own "ü" before an alert then had the markup between it and the alert
// escaped into "&quot;" and the button broke.
inline constexpr char16_t AlertNameOpen = u'\u0082';
inline constexpr char16_t AlertNameClose = u'\u0083';

// Stand for "value=\"" and "\">" in the work copy of the label escaping, for the same reason
// ('þ' and 'ÿ' in the original).
inline constexpr char16_t LabelOpen = u'\u0084';
inline constexpr char16_t LabelClose = u'\u0085';

// Put after the "&lt;" of a guide's own "<input class=" text, so the repair of escaped buttons
// cannot turn guide text into a live element. Removed before the line is written.
inline constexpr char16_t GuideTextGuard = u'\u0086';

// U+0080 U+0080 "specialtagconvertaa" U+0080 U+0080: put after the label of a button that stands
// after a double quote the guide opened, so the quote can be put back after the button.
inline const Text StrayQuoteMarker = Text(u"\u0080\u0080specialtagconvertaa\u0080\u0080");

// The line as the original would have shown it in a warning: its own delimiters in place of ours,
// without the guard.
Text lineForWarning(TextView line);

// Removes what must never reach a page or the caller.
void removeGuards(Text& line);

} // namespace tessarine::convert::marker
