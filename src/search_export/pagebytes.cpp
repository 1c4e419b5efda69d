/*
 * Folds case and encodes text on Windows-1252 page bytes. The table is filled once from the
 * character-level conversions, so folding a byte needs a lookup and no decoding.
 */
#include "search_export/pagebytes.h"

#include "base/cp1252.h"

#include <array>

namespace tessarine::searchexport::pagebytes {

namespace {

std::array<unsigned char, 256> makeLowerTable()
{
    std::array<unsigned char, 256> table {};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const char16_t lower = convert::toLower(convert::decodeCp1252(static_cast<unsigned char>(byte)));
        table[byte] = convert::encodeCp1252(lower);
    }
    return table;
}

// Filled during static initialization, so initializers of globals in other source files must not
// use it.
const std::array<unsigned char, 256> kLowerTable = makeLowerTable();

} // namespace

unsigned char lowerByte(unsigned char byte)
{
    return kLowerTable[byte];
}

void lowerInPlace(std::string& bytes)
{
    // Where char is signed, bytes from 0x80 up would be negative indexes without the cast.
    for (char& byte : bytes)
        byte = static_cast<char>(kLowerTable[static_cast<unsigned char>(byte)]);
}

std::optional<std::string> encodeExactly(convert::TextView text)
{
    std::string bytes = convert::encodeCp1252(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (convert::decodeCp1252(static_cast<unsigned char>(bytes[i])) != text[i])
            return std::nullopt;
    }
    return bytes;
}

} // namespace tessarine::searchexport::pagebytes
