#pragma once

#include "text.h"

// Web addresses in body lines become links.
namespace tessarine::convert {

// Links the line's first "ftp://" address, else its first "http://" address (letters in any case),
// at most one per line. The address text runs from there to the end of the line, so following words
// belong to it, but it stops before a button or an attribute command; it loses "!", ")", "," and
// "]", is lower-cased, loses trailing dots, and every occurrence of it outside the buttons is
// replaced by the link. When the line has capital letters in that stretch nothing matches and the
// line keeps no link. An address inside a button (its label or alert) is not linked.
void linkWebAddress(Text& line);

// An address written in angle brackets took the escaped ">" into the link; it goes back behind it.
void moveBracketOutOfWebLinks(Text& line);

} // namespace tessarine::convert
