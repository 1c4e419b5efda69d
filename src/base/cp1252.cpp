/*
 * Converts between single-byte Windows-1252 text and UTF-16, one byte per code unit both ways;
 * encoding appends ASCII in blocks and sends the units between them through the single-character
 * encoder.
 */
#include "base/cp1252.h"

#include "base/scan.h"

namespace tessarine::convert {

unsigned char cp1252::encodeSpecial(char16_t unit)
{
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // The index gives the byte back: U+20AC is entry 0 and becomes 0x80, U+2122 is entry 25
        // and becomes 0x99.
        if (kHighControls[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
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
    char* destination = out.data() + start;
    std::size_t i = 0;
    while (i < text.size()) {
        // May return 0, as with fewer than eight units left; the single unit encoded below keeps
        // the loop moving.
        i += scan::narrowAscii(text.data() + i, text.size() - i, destination + i);
        // One unit by itself, then the next block: a single accented letter does not end the fast way.
        if (i < text.size()) {
            destination[i] = static_cast<char>(encodeCp1252(text[i]));
            ++i;
        }
    }
}

} // namespace tessarine::convert
