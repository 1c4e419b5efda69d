#include "testpacker.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace tessarine::testing {

namespace {

void appendBigEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFU));
}

void appendBigEndian16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>((value >> 8) & 0xFFU));
    out.push_back(static_cast<char>(value & 0xFFU));
}

unsigned char byteAt(std::string_view data, std::size_t index)
{
    return static_cast<unsigned char>(data[index]);
}

// Distance bits per match class: two-, three- and four-byte matches, then longer ones.
constexpr std::array<unsigned, 4> kEfficiency = { 9, 10, 11, 11 };

// The bits in the order the decoder reads them; it reads values most significant bit first.
class BitSequence {
public:
    void put(std::uint32_t value, unsigned count)
    {
        for (unsigned bit = count; bit-- > 0;)
            m_bits.push_back(((value >> bit) & 1U) != 0);
    }

    // The decoder fetches 32-bit big-endian words from the end of the stream backwards and takes
    // their bits from the least significant one; the first word read starts with `shift` unused bits.
    [[nodiscard]] std::string words(unsigned& shift) const
    {
        shift = static_cast<unsigned>((32 - m_bits.size() % 32) % 32);
        const std::size_t wordCount = (m_bits.size() + shift) / 32;
        std::vector<std::uint32_t> words(wordCount, 0);
        for (std::size_t i = 0; i < m_bits.size(); ++i) {
            const std::size_t position = i + shift;
            if (m_bits[i])
                words[position / 32] |= 1U << (position % 32);
        }
        std::string out;
        for (std::size_t k = wordCount; k-- > 0;)
            appendBigEndian32(out, words[k]);
        return out;
    }

private:
    std::vector<bool> m_bits;
};

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

std::size_t maximumDistance(std::size_t length)
{
    const unsigned bits = kEfficiency[std::min<std::size_t>(length, 5) - 2];
    return std::size_t { 1 } << bits;
}

// The decoder fills the output from its end: a match at `end` copies the bytes that lie `distance`
// bytes further on. Greedy search for the longest one, up to a length that keeps the search quick.
Match findMatch(std::string_view raw, std::size_t end)
{
    constexpr std::size_t LongEnough = 256;
    Match best;
    const std::size_t farthest = std::min(raw.size() - end, maximumDistance(5));
    for (std::size_t distance = 1; distance <= farthest && best.length < LongEnough; ++distance) {
        std::size_t length = 0;
        while (length < end && length < LongEnough
               && byteAt(raw, end - 1 - length) == byteAt(raw, end + distance - 1 - length))
            ++length;
        if (length < 2 || length <= best.length)
            continue;
        if (length >= 5 || distance <= maximumDistance(length))
            best = { length, distance };
    }
    return best;
}

void putLiteralRun(BitSequence& bits, std::string_view raw, std::size_t end, std::size_t count)
{
    bits.put(0, 1);
    std::size_t rest = count - 1;
    while (rest >= 3) {
        bits.put(3, 2);
        rest -= 3;
    }
    bits.put(static_cast<std::uint32_t>(rest), 2);
    for (std::size_t i = 0; i < count; ++i)
        bits.put(byteAt(raw, end - 1 - i), 8);
}

void putMatch(BitSequence& bits, const Match& match)
{
    const auto distance = static_cast<std::uint32_t>(match.distance - 1);
    if (match.length < 5) {
        const auto modeIndex = static_cast<unsigned>(match.length - 2);
        bits.put(modeIndex, 2);
        bits.put(distance, kEfficiency[modeIndex]);
        return;
    }
    bits.put(3, 2);
    if (distance < 128) {
        bits.put(0, 1);
        bits.put(distance, 7);
    } else {
        bits.put(1, 1);
        bits.put(distance, kEfficiency[3]);
    }
    std::size_t rest = match.length - 5;
    while (rest >= 7) {
        bits.put(7, 3);
        rest -= 7;
    }
    bits.put(static_cast<std::uint32_t>(rest), 3);
}

// The PowerPacker bit stream followed by the word holding the unpacked size and the unused bits.
std::string powerPackerStream(std::string_view raw)
{
    BitSequence bits;
    std::size_t end = raw.size();
    std::size_t pendingLiterals = 0;
    bool endedOnMatch = false;
    while (end > 0) {
        const Match match = findMatch(raw, end - pendingLiterals);
        if (match.length == 0) {
            ++pendingLiterals;
            if (pendingLiterals == end) {
                putLiteralRun(bits, raw, end, pendingLiterals);
                end = 0;
                endedOnMatch = false;
            }
            continue;
        }
        // A literal run is always followed by a match; a match on its own is flagged with a 1 bit.
        if (pendingLiterals > 0) {
            putLiteralRun(bits, raw, end, pendingLiterals);
            end -= pendingLiterals;
            pendingLiterals = 0;
        } else {
            bits.put(1, 1);
        }
        putMatch(bits, match);
        end -= match.length;
        endedOnMatch = true;
    }
    // After a final match the decoder reads one more flag before it sees that it is done.
    if (endedOnMatch)
        bits.put(1, 1);
    unsigned shift = 0;
    std::string out = bits.words(shift);
    appendBigEndian32(out, static_cast<std::uint32_t>(raw.size() << 8) | shift);
    return out;
}

std::string runLengthCoded(std::string_view raw)
{
    std::string out;
    std::size_t i = 0;
    std::string literals;
    const auto flushLiterals = [&] {
        if (!literals.empty()) {
            out.push_back(static_cast<char>(literals.size()));
            out += literals;
            literals.clear();
        }
    };
    while (i < raw.size()) {
        std::size_t run = 1;
        while (i + run < raw.size() && run < 127 && raw[i + run] == raw[i])
            ++run;
        if (run >= 3) {
            flushLiterals();
            out.push_back(static_cast<char>(256 - run));
            out.push_back(raw[i]);
            i += run;
            continue;
        }
        literals.push_back(raw[i]);
        if (literals.size() == 127)
            flushLiterals();
        ++i;
    }
    flushLiterals();
    return out;
}

unsigned char xorOf(std::string_view bytes)
{
    unsigned char value = 0;
    for (const char byte : bytes)
        value ^= static_cast<unsigned char>(byte);
    return value;
}

// Chunk header: type, header check, 16-bit data check, packed and unpacked size; the data is padded
// to four bytes.
void appendChunk(std::string& out, std::uint8_t type, std::string_view data, std::size_t rawSize)
{
    std::array<unsigned char, 2> check = { 0, 0 };
    for (std::size_t i = 0; i < data.size(); ++i)
        check[i & 1U] ^= byteAt(data, i);
    std::string header;
    header.push_back(static_cast<char>(type));
    header.push_back(0);
    appendBigEndian16(header, static_cast<std::uint32_t>(check[0] << 8 | check[1]));
    appendBigEndian16(header, static_cast<std::uint32_t>(data.size()));
    appendBigEndian16(header, static_cast<std::uint32_t>(rawSize));
    header[1] = static_cast<char>(xorOf(header));
    out += header;
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
}

std::string xpkFile(std::string_view packerId, std::size_t rawSize, std::string_view initialBytes,
                    const std::string& chunks)
{
    std::string header = "XPKF";
    appendBigEndian32(header, 0);
    header += packerId;
    appendBigEndian32(header, static_cast<std::uint32_t>(rawSize));
    std::string initial(initialBytes.substr(0, 16));
    initial.resize(16, '\0');
    header += initial;
    header += std::string("\0\0\0\0", 4); // flags, header check, versions
    const std::size_t fileSize = header.size() + chunks.size() + 8;
    const auto length = static_cast<std::uint32_t>(fileSize - 8);
    for (std::size_t i = 0; i < 4; ++i)
        header[4 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFFU);
    header[33] = static_cast<char>(xorOf(header));
    std::string file = header + chunks;
    appendChunk(file, 15, {}, 0);
    return file;
}

} // namespace

std::string packPowerPacker(std::string_view raw)
{
    return std::string("PP20\x09\x0a\x0b\x0b", 8) + powerPackerStream(raw);
}

std::string packXpk(std::string_view raw, XpkMethod method)
{
    constexpr std::size_t kChunkSize = 0x4000;
    std::string chunks;
    bool efficiencyNamed = false;
    for (std::size_t start = 0; start < raw.size(); start += kChunkSize) {
        const std::string_view part = raw.substr(start, kChunkSize);
        std::string data;
        if (method == XpkMethod::Rlen)
            data = runLengthCoded(part);
        if (method == XpkMethod::Pwpk) {
            data = powerPackerStream(part);
            // The first packed chunk names the efficiency table (2: 9/10/11/11); later ones reuse it.
            if (!efficiencyNamed)
                appendBigEndian32(data, 2);
        }
        // As the XPK library does, a chunk that packing would not shrink is stored as it is.
        if (method == XpkMethod::Stored || data.size() >= part.size()) {
            appendChunk(chunks, 0, part, part.size());
            continue;
        }
        appendChunk(chunks, 1, data, part.size());
        efficiencyNamed = efficiencyNamed || method == XpkMethod::Pwpk;
    }
    const char* id = method == XpkMethod::Stored ? "NONE" : method == XpkMethod::Rlen ? "RLEN" : "PWPK";
    return xpkFile(id, raw.size(), raw, chunks);
}

void setXpkHeaderWord(std::string& xpk, std::size_t offset, std::uint32_t value)
{
    constexpr std::size_t headerSize = 36;
    constexpr std::size_t checkOffset = 33;
    for (std::size_t i = 0; i < 4; ++i)
        xpk[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFFU);
    xpk[checkOffset] = 0;
    xpk[checkOffset] = static_cast<char>(xorOf(std::string_view(xpk).substr(0, headerSize)));
}

std::string xpkContainerWithUnknownPacker(std::string_view packerId, std::string_view payload)
{
    std::string chunks;
    appendChunk(chunks, 1, payload, payload.size());
    return xpkFile(packerId, payload.size(), payload, chunks);
}

} // namespace tessarine::testing
