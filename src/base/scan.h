#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Scanning loops that every byte of a guide and of its pages goes through several times: reading
// lines, decoding them, and the searches of the body line steps. Sixteen bytes (eight code units)
// at a time where the processor allows it; the plain loops give the same answers.
namespace tessarine::convert::scan {

// Index of the first LF, CR or NUL byte, or `size` when there is none.
inline std::size_t findLineEnd(const char* bytes, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i ends = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn)),
            _mm_cmpeq_epi8(block, zero));
        const int mask = _mm_movemask_epi8(ends);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte <= '\r' && (byte == '\n' || byte == '\r' || byte == '\0'))
            return i;
    }
    return size;
}

// Decodes `size` bytes through the 256-entry table; ASCII bytes stand for themselves in every table
// this is used with, so blocks of them are widened without the look-up.
inline void decodeBytes(const char* bytes, std::size_t size, char16_t* units, const char16_t* table)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(block) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8), _mm_unpackhi_epi8(block, zero));
    }
#endif
    for (; i < size; ++i)
        units[i] = table[static_cast<unsigned char>(bytes[i])];
}

// Narrows the ASCII units at the start of `units` to bytes; returns how many it wrote, stopping at
// the first unit above U+007F (or near the end, which the caller finishes one unit at a time).
inline std::size_t narrowAscii(const char16_t* units, std::size_t size, char* bytes)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, highBits), zero)) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(block, block));
    }
#endif
    return i;
}

// Index of the first `unit` at or after `from`, or `size` when there is none.
inline std::size_t findUnit(const char16_t* text, std::size_t size, char16_t unit, std::size_t from = 0)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
    // The rest as the last eight units: those before `i` were passed already, so they hold none.
    if (i < size && size >= 8 && size - 8 >= from) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + size - 8));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted));
        return mask != 0 ? size - 8 + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2
                         : size;
    }
#endif
    for (; i < size; ++i) {
        if (text[i] == unit)
            return i;
    }
    return size;
}

// Index of the first unit at or after `from` that is one of the `setSize` units of `set` (one to
// four), or `size` when there is none.
inline std::size_t findAnyUnit(const char16_t* text, std::size_t size, const char16_t* set,
                               std::size_t setSize, std::size_t from = 0)
{
    std::size_t i = from;
#if defined(__SSE2__)
    __m128i wanted[4];
    for (std::size_t k = 0; k < 4; ++k)
        wanted[k] = _mm_set1_epi16(static_cast<short>(set[k < setSize ? k : 0]));
    const auto hitsIn = [&](std::size_t at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(block, wanted[0]), _mm_cmpeq_epi16(block, wanted[1])),
            _mm_or_si128(_mm_cmpeq_epi16(block, wanted[2]), _mm_cmpeq_epi16(block, wanted[3])));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    for (; i + 8 <= size; i += 8) {
        const unsigned mask = hitsIn(i);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    // The rest as the last eight units: those before `i` were passed already, so they hold none.
    if (i < size && size >= 8 && size - 8 >= from) {
        const unsigned mask = hitsIn(size - 8);
        return mask != 0 ? size - 8 + static_cast<std::size_t>(__builtin_ctz(mask)) / 2 : size;
    }
#endif
    for (; i < size; ++i) {
        for (std::size_t k = 0; k < setSize; ++k) {
            if (text[i] == set[k])
                return i;
        }
    }
    return size;
}

// Index of the first unit at or after `from` that is below U+0020, one of " & ' : ; < = > @ L \\ l }
// U+007E, in U+0080..U+0086 or U+00AD, or `size` when there is none: the characters that can make
// a body line step change a line (with a few harmless extras), looked for eight at a time.
inline std::size_t findStepCandidate(const char16_t* text, std::size_t size, std::size_t from = 0)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Unsigned "unit - low <= span" for each range.
    const auto inRange = [&](__m128i units, short low, short span) {
        return _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(low)), _mm_set1_epi16(span)), zero);
    };
    const auto is = [](__m128i units, short unit) { return _mm_cmpeq_epi16(units, _mm_set1_epi16(unit)); };
    const auto hitsIn = [&](std::size_t at) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        __m128i hits = inRange(b, 0x00, 0x1F);
        hits = _mm_or_si128(hits, is(b, 0x22));
        hits = _mm_or_si128(hits, inRange(b, 0x26, 1));
        hits = _mm_or_si128(hits, inRange(b, 0x3A, 6));
        hits = _mm_or_si128(hits, is(b, 0x4C));
        hits = _mm_or_si128(hits, is(b, 0x5C));
        hits = _mm_or_si128(hits, is(b, 0x6C));
        hits = _mm_or_si128(hits, inRange(b, 0x7D, 1));
        hits = _mm_or_si128(hits, inRange(b, 0x80, 6));
        hits = _mm_or_si128(hits, is(b, 0xAD));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    for (; i + 8 <= size; i += 8) {
        const unsigned mask = hitsIn(i);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    // The rest as the last eight units: those before `i` were passed already, so they hold none.
    if (i < size && size >= 8 && size - 8 >= from) {
        const unsigned mask = hitsIn(size - 8);
        return mask != 0 ? size - 8 + static_cast<std::size_t>(__builtin_ctz(mask)) / 2 : size;
    }
#endif
    for (; i < size; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x20 || unit == 0x22 || unit == 0x26 || unit == 0x27 || (unit >= 0x3A && unit <= 0x40)
            || unit == 0x4C || unit == 0x5C || unit == 0x6C || unit == 0x7D || unit == 0x7E
            || (unit >= 0x80 && unit <= 0x86) || unit == 0xAD)
            return i;
    }
    return size;
}

// The same for the bytes of a Windows-1252 line: below 0x20, one of " & ' : ; < = > ? @ \\ } ~, an
// "L" or "l" followed by "I" or "i" (the start of a link word, which is all a letter "l" can begin),
// or any byte from 0x80 (whose decoded character the caller looks up), or `size` when there is none.
inline std::size_t findByteStepCandidate(const char* bytes, std::size_t size, std::size_t from = 0)
{
    const auto startsLi = [&](std::size_t at) {
        return at + 1 < size && (static_cast<unsigned char>(bytes[at]) | 0x20) == 'l'
            && (static_cast<unsigned char>(bytes[at + 1]) | 0x20) == 'i';
    };
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const auto inRange = [&](__m128i units, char low, char span) {
        return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(units, _mm_set1_epi8(low)), _mm_set1_epi8(span)),
                              zero);
    };
    const auto is = [](__m128i units, char unit) { return _mm_cmpeq_epi8(units, _mm_set1_epi8(unit)); };
    // `next` holds the byte after each of `b`, for the "i" of a link word.
    const auto candidates = [&](__m128i b, __m128i next) {
        // Compared as signed, the bytes from 0x80 are below 0x20 too.
        __m128i hits = _mm_cmplt_epi8(b, _mm_set1_epi8(0x20));
        hits = _mm_or_si128(hits, is(b, 0x22));
        hits = _mm_or_si128(hits, inRange(b, 0x26, 1));
        hits = _mm_or_si128(hits, inRange(b, 0x3A, 6));
        hits = _mm_or_si128(hits, is(b, 0x5C));
        hits = _mm_or_si128(hits, inRange(b, 0x7D, 1));
        hits = _mm_or_si128(
            hits, _mm_and_si128(is(_mm_or_si128(b, caseBit), 'l'), is(_mm_or_si128(next, caseBit), 'i')));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    for (; i + 17 <= size; i += 16) {
        const unsigned mask = candidates(load(bytes + i), load(bytes + i + 1));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    // The last bytes (most lines end in fewer than 17) as the last sixteen of the line, the byte
    // after the last one taken as no "i"; those before `i` were passed already.
    if (i < size && size >= 16) {
        const __m128i b = load(bytes + size - 16);
        const unsigned passed = static_cast<unsigned>(i - (size - 16));
        const unsigned mask = candidates(b, _mm_srli_si128(b, 1)) >> passed;
        return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : size;
    }
#endif
    // Short lines, a byte at a time.
    static constexpr auto kCandidate = [] {
        std::array<bool, 256> candidate {};
        for (std::size_t byte = 0; byte < candidate.size(); ++byte) {
            candidate[byte] = byte < 0x20 || byte == 0x22 || byte == 0x26 || byte == 0x27
                || (byte >= 0x3A && byte <= 0x40) || byte == 0x5C || byte == 0x7D || byte == 0x7E
                || byte >= 0x80;
        }
        return candidate;
    }();
    for (; i < size; ++i) {
        if (kCandidate[static_cast<unsigned char>(bytes[i])] || startsLi(i))
            return i;
    }
    return size;
}

// Index of the first position p at or after `from` (and at most `lastStart`) where text[p] is one of
// the `firstCount` units of `firstForms` and text[p + offset] one of the `lastCount` units of
// `lastForms` (one to three each), or npos-like `size` when there is none. A quick filter for
// searches that ignore letter case: both ends of a pattern, in each of their forms.
inline std::size_t findEnds(const char16_t* text, std::size_t size, std::size_t lastStart,
                            const char16_t* firstForms, std::size_t firstCount, const char16_t* lastForms,
                            std::size_t lastCount, std::size_t offset, std::size_t from)
{
    std::size_t i = from;
    const auto matchesFirst = [&](char16_t unit) {
        for (std::size_t k = 0; k < firstCount; ++k) {
            if (unit == firstForms[k])
                return true;
        }
        return false;
    };
    const auto matchesLast = [&](char16_t unit) {
        for (std::size_t k = 0; k < lastCount; ++k) {
            if (unit == lastForms[k])
                return true;
        }
        return false;
    };
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi16(static_cast<short>(firstForms[0]));
    const __m128i first1 = _mm_set1_epi16(static_cast<short>(firstForms[firstCount > 1 ? 1 : 0]));
    const __m128i first2 = _mm_set1_epi16(static_cast<short>(firstForms[firstCount > 2 ? 2 : 0]));
    const __m128i last0 = _mm_set1_epi16(static_cast<short>(lastForms[0]));
    const __m128i last1 = _mm_set1_epi16(static_cast<short>(lastForms[lastCount > 1 ? 1 : 0]));
    const __m128i last2 = _mm_set1_epi16(static_cast<short>(lastForms[lastCount > 2 ? 2 : 0]));
    const auto hitsIn = [&](std::size_t at) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + offset));
        const __m128i startHits
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(starts, first0), _mm_cmpeq_epi16(starts, first1)),
                           _mm_cmpeq_epi16(starts, first2));
        const __m128i endHits
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(ends, last0), _mm_cmpeq_epi16(ends, last1)),
                           _mm_cmpeq_epi16(ends, last2));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(startHits, endHits)));
    };
    for (; i + 8 <= lastStart + 1; i += 8) {
        const unsigned mask = hitsIn(i);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    // The last starts as the last eight: those before `i` were passed already, so none is a hit.
    if (i <= lastStart && lastStart + 1 >= 8 && lastStart + 1 - 8 >= from) {
        const unsigned mask = hitsIn(lastStart + 1 - 8);
        return mask != 0 ? lastStart + 1 - 8 + static_cast<std::size_t>(__builtin_ctz(mask)) / 2 : size;
    }
#endif
    for (; i <= lastStart; ++i) {
        if (matchesFirst(text[i]) && matchesLast(text[i + offset]))
            return i;
    }
    return size;
}

// Index of the first position below `size` where `a` and `b` differ, or `size` when they do not.
inline std::size_t firstDifference(const char16_t* a, const char16_t* b, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= size; i += 8) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(left, right)));
        if (same != 0xFFFF)
            return i + static_cast<std::size_t>(__builtin_ctz(~same)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (a[i] != b[i])
            return i;
    }
    return size;
}

// Index of the first occurrence of `part` (of `partSize` units, at least one) at or after `from`,
// or `size` when there is none. Candidates must match the first and the last unit of `part`, which
// rules out nearly every position of real text without comparing the rest.
inline std::size_t findText(const char16_t* text, std::size_t size, const char16_t* part,
                            std::size_t partSize, std::size_t from = 0)
{
    if (partSize > size || from > size - partSize)
        return size;
    if (partSize == 1)
        return findUnit(text, size, part[0], from);
    const std::size_t lastStart = size - partSize;
    const std::size_t last = partSize - 1;
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(part[0]));
    const __m128i final = _mm_set1_epi16(static_cast<short>(part[last]));
    // Starts at `block` to `block` + 7 that match at both ends and in between; `size` when none.
    const auto matchIn = [&](std::size_t block) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block + last));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(starts, first), _mm_cmpeq_epi16(ends, final))));
        while (mask != 0) {
            const std::size_t at = block + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
            if (std::memcmp(text + at + 1, part + 1, (partSize - 2) * sizeof(char16_t)) == 0)
                return at;
            mask &= mask - 1;
            mask &= mask - 1; // each unit sets two bits
        }
        return size;
    };
    for (; i + 8 <= lastStart + 1; i += 8) {
        const std::size_t at = matchIn(i);
        if (at != size)
            return at;
    }
    // The last starts as the last eight: those before `i` were passed already, so none matches.
    if (i <= lastStart && lastStart + 1 >= 8 && lastStart + 1 - 8 >= from)
        return matchIn(lastStart + 1 - 8);
#endif
    for (; i <= lastStart; ++i) {
        if (text[i] == part[0] && text[i + last] == part[last]
            && std::memcmp(text + i + 1, part + 1, (partSize - 2) * sizeof(char16_t)) == 0)
            return i;
    }
    return size;
}

} // namespace tessarine::convert::scan
