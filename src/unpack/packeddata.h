#pragma once

#include "unpack/unpackresult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

// Packed data in memory: which format it is and its unpacked bytes.
namespace tessarine::unpack {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Caps on what the unpack layer reads and produces. A guide is text; anything near these sizes is
// damaged or hostile, and the sizes stored in packed headers are checked against them before any
// buffer is allocated.
inline constexpr std::size_t MaxPackedSize = std::size_t { 256 } << 20;
inline constexpr std::size_t MaxUnpackedSize = std::size_t { 256 } << 20;

struct PackedFormat {
    std::string_view name;
    // Looks at the signature only; true does not promise that the data decodes.
    bool (*detect)(ByteView data);
    Result<Bytes> (*unpack)(ByteView data);
};

// Every format the layer knows, strongest signature first.
std::span<const PackedFormat> packedFormats();

// The first format whose signature matches, or nullptr.
const PackedFormat* findPackedFormat(ByteView data);

// Unpacks with the format found by its signature. Data of no known format gives Unsupported.
Result<Bytes> unpackData(ByteView data);

// The whole file, refused (TooLarge) above `maxSize` before anything is read.
Result<Bytes> readWholeFile(const std::filesystem::path& path, std::size_t maxSize = MaxPackedSize);

// Writes the bytes to a new or truncated file.
Result<Done> writeWholeFile(const std::filesystem::path& path, ByteView bytes);

inline bool startsWithSignature(ByteView data, std::string_view signature)
{
    if (data.size() < signature.size())
        return false;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (data[i] != static_cast<std::uint8_t>(signature[i]))
            return false;
    }
    return true;
}

} // namespace tessarine::unpack
