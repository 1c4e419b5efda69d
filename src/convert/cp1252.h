#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarine::convert {

// Guides, pages and every other line-based file of the program are single-byte Windows-1252 text.
// Each byte becomes exactly one UTF-16 code unit and back, so positions and lengths in memory are
// the byte positions of the file, and the marker characters the converter uses internally (U+0080,
// U+00FC..U+00FF) never collide with a guide's 0x80 byte (the euro sign, U+20AC).

char16_t decodeCp1252(unsigned char byte);

// Characters that Windows-1252 cannot hold are written as '?', as the system conversion does.
unsigned char encodeCp1252(char16_t unit);

std::u16string decodeCp1252(std::string_view bytes);
std::string encodeCp1252(std::u16string_view text);

// Appends the encoding of `text` to `out` without intermediate allocations.
void appendCp1252(std::string& out, std::u16string_view text);

} // namespace tessarine::convert
