#pragma once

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
