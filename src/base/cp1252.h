#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessarine::convert {

// Guides, pages and every other line-based file of the program are single-byte Windows-1252 text.
// Each byte becomes exactly one UTF-16 code unit and back, so positions and lengths in memory are
// the byte positions of the file, and the marker characters the converter uses internally (U+0080,
// U+00FC..U+00FF) never collide with a guide's 0x80 byte (the euro sign, U+20AC).

namespace cp1252 {
// 0x80..0x9F; the five undefined bytes map to the C1 control of the same value, as Windows does.
inline constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every line of every file passes through these, so decoding is one table look-up.
inline constexpr std::array<char16_t, 256> kDecode = [] {
    std::array<char16_t, 256> table {};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
    return table;
}();

unsigned char encodeSpecial(char16_t unit);
} // namespace cp1252

inline char16_t decodeCp1252(unsigned char byte)
{
    return cp1252::kDecode[byte];
}

// Characters that Windows-1252 cannot hold are written as '?', as the system conversion does.
inline unsigned char encodeCp1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    return cp1252::encodeSpecial(unit);
}

std::u16string decodeCp1252(std::string_view bytes);
std::string encodeCp1252(std::u16string_view text);

// Appends the encoding of `text` to `out` without intermediate allocations.
void appendCp1252(std::string& out, std::u16string_view text);

} // namespace tessarine::convert
