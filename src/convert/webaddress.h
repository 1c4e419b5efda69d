#pragma once

#include "base/text.h"

// Guide text as page text: the characters HTML would read as markup are escaped, and web addresses
// become links.
namespace tessarine::convert {

// Appends guide text to a page line: "<" and ">" as "&lt;" and "&gt;"; "&" as "&amp;" where a
// browser would read the text after it as a character reference («&not», «&copy;», «&#65;»); a
// soft hyphen as "-". Everything else, quotes and control characters included, passes unchanged.
void appendEscapedText(TextView text, Text& html);

// Whether a browser would read the text after the "&" at `ampersand` as a character reference: a
// letter or "#" follows it.
bool startsCharacterReference(TextView text, std::size_t ampersand);

// appendEscapedText, with every "http://", "https://" and "ftp://" address (scheme in any letter
// case) as a link to itself. An address runs to the next blank, tab, quote or angle bracket; dots,
// commas and other punctuation at its end, and a closing bracket that it did not open, end the
// sentence rather than the address.
void appendTextWithWebLinks(TextView text, Text& html);

} // namespace tessarine::convert
