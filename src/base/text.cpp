/*
 * Maps letter case, searches, replaces, cuts and parses UTF-16 text, and converts it to and from
 * UTF-8. Searches that ignore case rest on the one-unit toLower: the pattern is lowered once, and
 * findIgnoringCase lowers the text as it compares. Both replaceAll functions pass their search to
 * replaceFound, which builds the new text in a per-thread buffer, shared with replaceSpans, and
 * then swaps it in. The trimming and cutting functions return views into their argument, so that
 * text must outlive the result.
 */
#include "base/text.h"

#include <algorithm>
#include <limits>

namespace tessarine::convert {

namespace {

// Latin Extended-A pairs capital/small on even/odd code points except in the stretches listed.
bool isLatinExtendedAPairedEvenUpper(char16_t unit)
{
    // U+0130, U+0131, U+0138, U+0149, U+0178 and U+017F lie in neither helper's ranges, because
    // parity would give them a wrong partner. The callers map four of them one by one and leave
    // U+0138 and U+0149 unchanged.
    return (unit >= 0x0100 && unit <= 0x012F) || (unit >= 0x0132 && unit <= 0x0137)
        || (unit >= 0x014A && unit <= 0x0177);
}
bool isLatinExtendedAPairedOddUpper(char16_t unit)
{
    // Here the capital is the odd one: U+0141 lowers to U+0142.
    return (unit >= 0x0139 && unit <= 0x0148) || (unit >= 0x0179 && unit <= 0x017E);
}

} // namespace

char16_t toLower(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
    // The capitals from U+00C0 sit 32 below their small letters; U+00D7 is the multiplication sign
    // in the middle of them and has no case.
    if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)
        return static_cast<char16_t>(unit + 32);
    if (unit < 0x100)
        return unit;
    if (isLatinExtendedAPairedEvenUpper(unit))
        return (unit % 2 == 0) ? static_cast<char16_t>(unit + 1) : unit;
    if (isLatinExtendedAPairedOddUpper(unit))
        return (unit % 2 == 1) ? static_cast<char16_t>(unit + 1) : unit;
    // Not reversible: toUpper turns the resulting "i" into a plain "I".
    if (unit == 0x0130)
        return u'i';
    if (unit == 0x0178)
        return 0x00FF;
    if (unit == 0x0191)
        return 0x0192;
    // U+03A2 is unassigned; adding 32 to it would give the final sigma U+03C2.
    if (unit >= 0x0391 && unit <= 0x03AB && unit != 0x03A2)
        return static_cast<char16_t>(unit + 32);
    if (unit >= 0x0410 && unit <= 0x042F)
        return static_cast<char16_t>(unit + 32);
    if (unit >= 0x0400 && unit <= 0x040F)
        return static_cast<char16_t>(unit + 80);
    return unit;
}

// Not a strict inverse of toLower: several small letters share a capital, so raising and then
// lowering a text can change it. Comparisons here therefore go through toLower alone.
char16_t toUpper(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7)
        return static_cast<char16_t>(unit - 32);
    // The small letter is in Latin-1 but its capital is not, so this must come before the return
    // for units below 0x100.
    if (unit == 0x00FF)
        return 0x0178;
    // The micro sign rises to the Greek capital mu, which lowers to U+03BC and not back to U+00B5.
    // The two small forms thus stay different for equalsIgnoreCase.
    if (unit == 0x00B5)
        return 0x039C;
    if (unit < 0x100)
        return unit;
    if (isLatinExtendedAPairedEvenUpper(unit))
        return (unit % 2 == 1) ? static_cast<char16_t>(unit - 1) : unit;
    if (isLatinExtendedAPairedOddUpper(unit))
        return (unit % 2 == 0) ? static_cast<char16_t>(unit - 1) : unit;
    if (unit == 0x0131)
        return u'I';
    if (unit == 0x017F)
        return u'S';
    if (unit == 0x0192)
        return 0x0191;
    if (unit >= 0x03B1 && unit <= 0x03CB && unit != 0x03C2)
        return static_cast<char16_t>(unit - 32);
    // Final sigma shares its capital with U+03C3; subtracting 32 would land on the unassigned
    // U+03A2.
    if (unit == 0x03C2)
        return 0x03A3;
    if (unit >= 0x0430 && unit <= 0x044F)
        return static_cast<char16_t>(unit - 32);
    if (unit >= 0x0450 && unit <= 0x045F)
        return static_cast<char16_t>(unit - 80);
    return unit;
}

Text toLower(TextView text)
{
    Text result(text);
    lowerInPlace(result);
    return result;
}

void lowerInPlace(Text& text)
{
    for (char16_t& unit : text)
        unit = toLower(unit);
}

Text toUpper(TextView text)
{
    Text result(text);
    for (char16_t& unit : result)
        unit = toUpper(unit);
    return result;
}

bool equalsIgnoreCase(TextView a, TextView b)
{
    // Case mapping is one unit for one unit, so texts of different lengths can't be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal units skip the mapping, which is then needed just where the letters differ.
        if (a[i] != b[i] && toLower(a[i]) != toLower(b[i]))
            return false;
    }
    return true;
}

bool containsIgnoreCase(TextView text, TextView part)
{
    // An empty part counts as not held, unlike in contains, which answers true for it.
    if (part.empty())
        return false;
    return holdsIgnoringCase(text, toLower(part));
}

std::int64_t countOf(TextView text, TextView part)
{
    // An empty part is found at every position and the search would not advance, so the loop would
    // never end.
    if (part.empty())
        return 0;
    std::int64_t count = 0;
    // Resuming after the whole match counts without overlap: "aa" in "aaaa" gives 2.
    for (std::size_t at = findPart(text, part); at != TextView::npos;
         at = findPart(text, part, at + part.size()))
        ++count;
    return count;
}

namespace {

// The result of the last replacement's predecessor: replacing swaps the line with it, so a line
// that goes through dozens of replacements reuses two buffers instead of allocating for each.
thread_local Text replacementBuffer;

// Hands the buffer back unless a huge line made it huge.
void keepReplacementBuffer(Text& used)
{
    // Measured in code units, so 1048576 of them. A larger buffer is freed with the caller's
    // local, and the next replacement starts from an empty one.
    constexpr std::size_t kLargestKept = std::size_t { 1 } << 20;
    if (used.capacity() <= kLargestKept)
        replacementBuffer.swap(used);
}

// Replaces the matches that `find` reports, each `fromSize` units long. `find` searches the
// original text, which stays untouched until the final swap, so inserted text is never searched:
// replacing "a" by "aa" ends. `fromSize` must not be 0, or the same position would be found
// forever.
template <typename Find> std::size_t replaceFound(Text& text, std::size_t fromSize, TextView to, Find find)
{
    // Searching before the buffer is taken leaves a text without a match as it is, with no
    // copying.
    std::size_t at = find(0);
    if (at == Text::npos)
        return 0;
    Text result;
    result.swap(replacementBuffer);
    result.clear();
    // Leaves room for four growing replacements; beyond that the string grows by itself. A text of
    // 100 units with 1 unit replaced by 3 reserves 108.
    result.reserve(text.size() + (to.size() > fromSize ? 4 * (to.size() - fromSize) : 0));
    std::size_t copied = 0;
    std::size_t count = 0;
    while (at != Text::npos) {
        result.append(text, copied, at - copied);
        result.append(to);
        copied = at + fromSize;
        ++count;
        at = find(copied);
    }
    result.append(text, copied, Text::npos);
    text.swap(result);
    // After the swap `result` holds the old text, whose storage serves the next replacement on
    // this thread.
    keepReplacementBuffer(result);
    return count;
}

} // namespace

// `by` may view the text itself, since that is not changed until the swap. Each span must end
// within the text, because append throws when its start position lies past the end.
void replaceSpans(Text& text, const std::vector<SpanReplacement>& replacements)
{
    if (replacements.empty())
        return;
    Text result;
    result.swap(replacementBuffer);
    result.clear();
    std::size_t copied = 0;
    for (const SpanReplacement& replacement : replacements) {
        // `copied` is the end of the last span, so spans out of order would make this difference
        // wrap. For "abcdef" with 2 units at 1 giving way to "X" and 1 unit at 4 to nothing, the
        // pieces are "a", "X", "d" and "f".
        result.append(text, copied, replacement.at - copied);
        result.append(replacement.by);
        copied = replacement.at + replacement.size;
    }
    result.append(text, copied, Text::npos);
    text.swap(result);
    keepReplacementBuffer(result);
}

std::size_t replaceAll(Text& text, TextView from, TextView to)
{
    if (from.empty())
        return 0;
    return replaceFound(text, from.size(), to, [&](std::size_t at) { return findPart(text, from, at); });
}

// Filters possible starts by the pattern's ends where both are ASCII, otherwise by its first unit,
// then compares in full. An ASCII capital in the pattern can never match, since the text's units
// are lowered and the pattern's are not.
std::size_t findIgnoringCase(TextView text, TextView lowerPattern, std::size_t from)
{
    // The length check also keeps the subtraction for `lastStart` from wrapping below zero.
    if (lowerPattern.empty() || lowerPattern.size() > text.size())
        return TextView::npos;
    // Most characters are ASCII, whose lower case is plain; the others ask the case mapping.
    const auto lowered = [](char16_t unit) {
        if (unit >= 0x80)
            return toLower(unit);
        return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
    };
    const std::size_t lastStart = text.size() - lowerPattern.size();
    // Every unit that lower-cases to an ASCII character is that character, its capital, or (for
    // "i") U+0130: where both ends of the pattern are ASCII, positions are filtered by both ends in
    // all their forms, several at a time, before the whole pattern is compared.
    const auto formsOf = [](char16_t unit, char16_t(&forms)[3]) -> std::size_t {
        std::size_t count = 0;
        forms[count++] = unit;
        if (unit >= u'a' && unit <= u'z')
            forms[count++] = static_cast<char16_t>(unit - 32);
        if (unit == u'i')
            forms[count++] = u'\u0130';
        return count;
    };
    const char16_t first = lowerPattern.front();
    const char16_t last = lowerPattern.back();
    const bool endsAreAscii = first < 0x80 && last < 0x80;
    char16_t firstForms[3] {};
    char16_t lastForms[3] {};
    const std::size_t firstCount = endsAreAscii ? formsOf(first, firstForms) : 0;
    const std::size_t lastCount = endsAreAscii ? formsOf(last, lastForms) : 0;
    for (std::size_t at = from; at <= lastStart; ++at) {
        if (endsAreAscii) {
            at = scan::findEnds(text.data(), text.size(), lastStart, firstForms, firstCount, lastForms,
                                lastCount, lowerPattern.size() - 1, at);
            if (at > lastStart)
                return TextView::npos;
        } else if (lowered(text[at]) != first) {
            continue;
        }
        std::size_t matched = 0;
        // `at` is at most `lastStart`, so at + matched stays inside the text.
        while (matched < lowerPattern.size() && lowered(text[at + matched]) == lowerPattern[matched])
            ++matched;
        if (matched == lowerPattern.size())
            return at;
    }
    return TextView::npos;
}

std::size_t replaceAllIgnoreCase(Text& text, TextView from, TextView to)
{
    if (from.empty() || from.size() > text.size())
        return 0;
    const Text lowerFrom = toLower(from);
    // A match has exactly from.size() units, because lowering keeps the length.
    return replaceFound(text, from.size(), to,
                        [&](std::size_t at) { return findIgnoringCase(text, lowerFrom, at); });
}

Text replaced(TextView text, TextView from, TextView to)
{
    Text result(text);
    replaceAll(result, from, to);
    return result;
}

Text removeAll(TextView text, TextView part)
{
    return replaced(text, part, TextView());
}

TextView fieldAt(TextView text, char16_t separator, std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t at = findPart(text, separator, start);
        if (at == TextView::npos)
            return {};
        start = at + 1;
    }
    // With "a;b;c" and index 1, `start` is 2 and `end` is 3, giving "b". After a trailing
    // separator `start` equals the text's size, which substr accepts and answers with an empty
    // view.
    const std::size_t end = findPart(text, separator, start);
    return text.substr(start, end == TextView::npos ? TextView::npos : end - start);
}

TextView trimLeadingBlanks(TextView text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    return first == TextView::npos ? TextView() : text.substr(first);
}

TextView trimTrailingBlanks(TextView text)
{
    const std::size_t last = text.find_last_not_of(u' ');
    return last == TextView::npos ? TextView() : text.substr(0, last + 1);
}

TextView trimBlanks(TextView text)
{
    return trimTrailingBlanks(trimLeadingBlanks(text));
}

TextView left(TextView text, std::int64_t count)
{
    if (count <= 0)
        return {};
    return text.substr(0, static_cast<std::size_t>(count));
}

TextView right(TextView text, std::int64_t count)
{
    if (count <= 0)
        return {};
    const auto n = static_cast<std::size_t>(count);
    // Comparing first keeps the subtraction from wrapping when more units are asked for than there
    // are.
    return n >= text.size() ? text : text.substr(text.size() - n);
}

TextView TextBetween(TextView text, TextView open, TextView close)
{
    const std::size_t openAt = findPart(text, open);
    const std::size_t closeAt = findPart(text, close);
    // An empty mark would be found at 0, so emptiness is tested separately.
    if (open.empty() || close.empty() || openAt == TextView::npos || closeAt == TextView::npos)
        return {};
    const std::size_t begin = openAt + open.size();
    // Also the outcome when both marks are the same, since both searches then find the same place.
    if (closeAt <= begin)
        return {};
    return text.substr(begin, closeAt - begin);
}

std::int64_t numericValue(TextView text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i] - u'0';
        // Tests before multiplying, so nothing overflows: 922337203685477580 followed by 7 gives
        // exactly kMax, followed by 8 it saturates. Once at kMax, the value stays there for all
        // further digits.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    // `value` lies between 0 and kMax, so negating can't overflow; the lowest result is -kMax, one
    // above the type's minimum.
    return negative ? -value : value;
}

std::int32_t numericValue32(TextView text)
{
    const std::int64_t value = numericValue(text);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

Text decimal(std::int64_t value)
{
    return fromAscii(std::to_string(value));
}

Text fourDigits(std::int64_t value)
{
    Text digits = decimal(value < 0 ? -value : value);
    // The sign is added after the padding and doesn't count as a digit: -7 gives "-0007", and
    // 12345 stays as it is.
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), u'0');
    if (value < 0)
        digits.insert(0, 1, u'-');
    return digits;
}

// Widens each char by value, so the input must stay below 0x80: where char is signed, byte 0xE9
// would become U+FFE9.
Text fromAscii(std::string_view ascii)
{
    return Text(ascii.begin(), ascii.end());
}

Text fromUtf8(std::string_view utf8)
{
    Text out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const auto isContinuation = [&](std::size_t i) { return i < utf8.size() && (byteAt(i) & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = byteAt(i);
        char32_t code = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            // `length` left at 0 marks the lead byte as invalid for the check below.
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && isContinuation(i + 1)) {
            code = static_cast<char32_t>(((lead & 0x1F) << 6) | (byteAt(i + 1) & 0x3F));
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && isContinuation(i + 1) && isContinuation(i + 2)) {
            code = static_cast<char32_t>(((lead & 0x0F) << 12) | ((byteAt(i + 1) & 0x3F) << 6)
                                         | (byteAt(i + 2) & 0x3F));
            length = 3;
            // Refuses values that fit in fewer bytes, and encoded surrogates. Accepting either
            // would break the round trip, as toUtf8 would not write the same bytes back.
            if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))
                length = 0;
        } else if (lead >= 0xF0 && lead <= 0xF4 && isContinuation(i + 1) && isContinuation(i + 2)
                   && isContinuation(i + 3)) {
            code = static_cast<char32_t>(((lead & 0x07) << 18) | ((byteAt(i + 1) & 0x3F) << 12)
                                         | ((byteAt(i + 2) & 0x3F) << 6) | (byteAt(i + 3) & 0x3F));
            length = 4;
            if (code < 0x10000 || code > 0x10FFFF)
                length = 0;
        }
        if (length == 0) {
            // Only the lead is consumed, and the bytes after it are tried afresh: 0xE9 followed by
            // "a" gives U+DCE9 and "a". ASCII never gets here, so the unit is at least U+DC80.
            out.push_back(static_cast<char16_t>(0xDC00 + lead));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper and lower ten bits give the pair D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string toUtf8(TextView text)
{
    // No unit takes more than three bytes (a surrogate pair takes four for its two units), so the
    // bytes are written through a pointer into room made once: paths, warnings and labels pass
    // through here by the thousand.
    std::string out(text.size() * 3, '\0');
    char* write = out.data();
    const auto put = [&write](char32_t byte) { *write++ = static_cast<char>(byte); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code < 0x80) {
            put(code);
            continue;
        }
        // Turns the units fromUtf8 made from invalid bytes back into those bytes. The low half of
        // a real pair never reaches this test, because the pair branch skips it.
        if (code >= 0xDC80 && code <= 0xDCFF) {
            put(code - 0xDC00);
            continue;
        }
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so the replacement character
            // stands in, and the original unit is lost.
            code = 0xFFFD;
        }
        // U+00E9 becomes C3 A9: the upper bits go into the lead, the lower six into the
        // continuation byte.
        if (code < 0x800) {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    // Cuts off the part of the room that was not written.
    out.resize(static_cast<std::size_t>(write - out.data()));
    return out;
}

} // namespace tessarine::convert
