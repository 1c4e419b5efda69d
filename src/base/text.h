#pragma once

#include "base/scan.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text helpers every stage of the converter uses. Text in memory is UTF-16, one code unit per
// byte of the Windows-1252 files. Positions and indexes are 0-based, as in std::u16string_view, and a
// search that finds nothing answers npos. Every search is case-sensitive unless its name says
// otherwise.
namespace tessarine::convert {

using Text = std::u16string;
using TextView = std::u16string_view;
// Literals written u"..."sv carry their length: a plain u"..." handed to a TextView has it counted
// unit by unit at run time, on every call (no compiler folds that for char16_t).
using namespace std::string_view_literals;

// Unicode simple case mapping of one code unit; never changes the length of a text.
char16_t toLower(char16_t unit);
char16_t toUpper(char16_t unit);
Text toLower(TextView text);
Text toUpper(TextView text);
void lowerInPlace(Text& text);

// What text.find(part, from) and text.find(unit, from) answer (0-based, npos when there is none),
// found several units at a time: the body line steps search every line many times over.
inline std::size_t findPart(TextView text, TextView part, std::size_t from = 0)
{
    if (part.empty())
        return from <= text.size() ? from : TextView::npos;
    const std::size_t at = scan::findText(text.data(), text.size(), part.data(), part.size(), from);
    return at == text.size() ? TextView::npos : at;
}
inline std::size_t findPart(TextView text, char16_t unit, std::size_t from = 0)
{
    if (from >= text.size())
        return TextView::npos;
    const std::size_t at = scan::findUnit(text.data(), text.size(), unit, from);
    return at == text.size() ? TextView::npos : at;
}

// What text.find_first_of(set, from) answers.
inline std::size_t findAnyOf(TextView text, TextView set, std::size_t from = 0)
{
    if (from >= text.size() || set.empty())
        return TextView::npos;
    if (set.size() > 4)
        return text.find_first_of(set, from);
    const std::size_t at = scan::findAnyUnit(text.data(), text.size(), set.data(), set.size(), from);
    return at == text.size() ? TextView::npos : at;
}

inline bool contains(TextView text, TextView part)
{
    return findPart(text, part) != TextView::npos;
}
inline bool contains(TextView text, char16_t unit)
{
    return findPart(text, unit) != TextView::npos;
}
inline bool startsWith(TextView text, TextView prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
inline bool endsWith(TextView text, TextView suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool containsIgnoreCase(TextView text, TextView part);

// a < b in UTF-16 code units, as Text's operator< answers; long common starts are passed eight
// units at a time.
inline bool lessInCodeUnits(TextView a, TextView b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    const std::size_t at = scan::firstDifference(a.data(), b.data(), common);
    return at < common ? a[at] < b[at] : a.size() < b.size();
}
bool equalsIgnoreCase(TextView a, TextView b);

std::int64_t countOf(TextView text, TextView part);

// Replaces every occurrence, left to right, without overlap; returns how many were replaced.
// An empty `from` replaces nothing.
std::size_t replaceAll(Text& text, TextView from, TextView to);
std::size_t replaceAllIgnoreCase(Text& text, TextView from, TextView to);
// What finding the lower-cased pattern in the lower-cased text would answer (0-based, npos when
// there is none), without building that copy.
std::size_t findIgnoringCase(TextView text, TextView lowerPattern, std::size_t from = 0);
// Whether the text holds the pattern (given in lower case) in any letter case.
inline bool holdsIgnoringCase(TextView text, TextView lowerPattern)
{
    return findIgnoringCase(text, lowerPattern) != TextView::npos;
}
Text replaced(TextView text, TextView from, TextView to);
Text removeAll(TextView text, TextView part);

// The `size` units at `at` give way to `by`.
struct SpanReplacement {
    std::size_t at;
    std::size_t size;
    TextView by;
};
// Makes every replacement (in order of `at`, none overlapping) in one pass over the text.
void replaceSpans(Text& text, const std::vector<SpanReplacement>& replacements);

// The field at `index` of the text cut at every separator (index 0 is the text before the first
// separator); a field beyond the last is empty.
TextView fieldAt(TextView text, char16_t separator, std::size_t index);

// Removes blanks (U+0020) only; tabs stay.
TextView trimBlanks(TextView text);
TextView trimLeadingBlanks(TextView text);
TextView trimTrailingBlanks(TextView text);

// The text from `at` on; empty when `at` lies at or beyond the end.
inline TextView textFrom(TextView text, std::size_t at)
{
    return at < text.size() ? text.substr(at) : TextView();
}
// The first or last `count` units, the whole text when it is shorter; empty for a count of 0 or less.
TextView left(TextView text, std::int64_t count);
TextView right(TextView text, std::int64_t count);

// The characters between the first `open` and the first `close`, both searched from the start;
// empty when either is missing or `close` does not lie after the end of `open`.
TextView TextBetween(TextView text, TextView open, TextView close);

// The decimal number at the start of the text: leading blanks and tabs skipped, an optional sign,
// digits up to the first non-digit; 0 when there is none. Saturates instead of overflowing.
std::int64_t numericValue(TextView text);
std::int32_t numericValue32(TextView text);

Text decimal(std::int64_t value);
// The number with at least four digits, zero-padded: 7 gives "0007".
Text fourDigits(std::int64_t value);

Text fromAscii(std::string_view ascii);

// UTF-8 for paths and the command line. Bytes that are not valid UTF-8 map to U+DC80..U+DCFF and
// back, so any file name survives the round trip.
Text fromUtf8(std::string_view utf8);
std::string toUtf8(TextView text);

} // namespace tessarine::convert
