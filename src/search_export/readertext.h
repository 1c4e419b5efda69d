#pragma once

#include <string>
#include <string_view>

// What a reader sees of a page line. The search looks for its term there, not in the markup the
// conversion wrapped around the guide's text: a plain search for "window" must not list every line
// with a button because the button's script says window.location, and the words of a button's label
// must be found although the page spells its blanks "&nbsp;".
namespace tessarine::searchexport {

// The text of one page line as the web view shows it, in page bytes (Windows-1252):
// - tags are dropped, with their attributes (quoted values may hold '>');
// - a button (an <input> element) leaves the text of its value attribute, its label;
// - comments, and scripts and style sheets with their content, are dropped;
// - character references (&lt; &amp; &nbsp; &eacute; &#233; &#xE9; ...) are decoded, &nbsp; to a
//   plain blank so that a label's words are separated as the reader sees them; a character that
//   Windows-1252 cannot hold becomes '?'; an unknown or unfinished reference stays as written;
// - a '<' that starts no tag (as in "a < b") is text.
// A tag, comment or script left open at the end of the line ends there. Runs in time linear in the
// line. Returns `line` itself when it holds neither '<' nor '&'; otherwise the text is written to
// `buffer`, whose contents are replaced, and a view of it returned.
std::string_view readerText(std::string_view line, std::string& buffer);

// Whether the Windows-1252 byte stands for a letter, a digit or '_': the characters whole words are
// made of for the search's Exact mode.
bool isWordByte(unsigned char byte);

} // namespace tessarine::searchexport
