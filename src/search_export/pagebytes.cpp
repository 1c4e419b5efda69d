#include "search_export/pagebytes.h"

#include "base/cp1252.h"

#include <array>
#include <cassert>
#include <cstring>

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

const std::array<unsigned char, 256> kLowerTable = makeLowerTable();

} // namespace

unsigned char lowerByte(unsigned char byte)
{
    return kLowerTable[byte];
}

void lowerInPlace(std::string& bytes)
{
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

std::size_t replaceAllInPlace(std::string& bytes, std::string_view from, std::string_view to)
{
    assert(to.size() <= from.size());
    if (from.empty())
        return 0;
    std::size_t at = bytes.find(from);
    if (at == std::string::npos)
        return 0;
    // The written part never overtakes the part still to be searched, since nothing grows.
    std::size_t written = at;
    std::size_t read = at;
    std::size_t count = 0;
    while (at != std::string::npos) {
        std::memmove(bytes.data() + written, bytes.data() + read, at - read);
        written += at - read;
        std::memcpy(bytes.data() + written, to.data(), to.size());
        written += to.size();
        read = at + from.size();
        ++count;
        at = bytes.find(from, read);
    }
    std::memmove(bytes.data() + written, bytes.data() + read, bytes.size() - read);
    bytes.resize(written + bytes.size() - read);
    return count;
}

} // namespace tessarine::searchexport::pagebytes
