/*
 * Converts between Windows-1252 bytes and UTF-16 units, one for one, so lengths never change. Only
 * the bytes 0x80 to 0x9F need the table; the others equal their unit, and both directions sort
 * that out by range first.
 */
#include "cp1252.h"

#include <array>

namespace tessarine::convert {

namespace {

// 0x80..0x9F; the five undefined bytes map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The index in the table is the byte's offset from 0x80: U+2013 stands at index 22 and gives 0x96.
// U+0080 is not in the table, so it becomes '?' like any other unit not found.
unsigned char encodeSpecial(char16_t unit)
{
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

} // namespace

char16_t decodeCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[static_cast<std::size_t>(byte - 0x80)];
    return byte;
}

unsigned char encodeCp1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    return encodeSpecial(unit);
}

std::u16string decodeCp1252(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = decodeCp1252(static_cast<unsigned char>(bytes[i]));
    return text;
}

std::string encodeCp1252(std::u16string_view text)
{
    std::string bytes;
    appendCp1252(bytes, text);
    return bytes;
}

void appendCp1252(std::string& out, std::u16string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + text.size());
    // Taken after the resize, which may move the buffer.
    char* dst = out.data() + start;
    for (const char16_t unit : text)
        *dst++ = static_cast<char>(encodeCp1252(unit));
}

} // namespace tessarine::convert
