#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A small packer for test fixtures: it writes PowerPacker and XPK data that the unpack layer must
// read back, so the tests need no packed files from elsewhere. It aims at valid streams, not at good
// compression.
namespace tessarine::testing {

// A "PP20" file: header, efficiency table 9/10/11/11, a backwards LZ77 bit stream with literal runs
// and matches, and the trailing size word.
std::string packPowerPacker(std::string_view raw);

enum class XpkMethod {
    Stored, // "NONE": every chunk stored as it is
    Rlen, // "RLEN": run-length coding
    Pwpk, // "PWPK": the PowerPacker stream inside XPK chunks
};

// An "XPKF" file with short chunk headers, valid header and chunk checksums, and an end chunk.
std::string packXpk(std::string_view raw, XpkMethod method);

// An "XPKF" header naming `packerId` followed by `payload` as one chunk: a well-formed container
// whose packer no library knows, for the emulator tests.
std::string xpkContainerWithUnknownPacker(std::string_view packerId, std::string_view payload);

// Sets a 32-bit field of an XPK header (the unpacked length at 12, say) and the header's check
// byte, so the header still passes its checksum and only the changed value is wrong.
void setXpkHeaderWord(std::string& xpk, std::size_t offset, std::uint32_t value);

} // namespace tessarine::testing
