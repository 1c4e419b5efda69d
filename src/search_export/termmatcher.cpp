/*
 * Looks for a search term in lines given as page bytes. The constructor prepares the term once:
 * its bytes, a border table for linear scanning and, for a plain search, the bytes it may begin
 * with. After that holds gives a quick yes or no, while matches walks the border table to list the
 * places. A term that cannot be used leaves m_term empty, and both methods test for that before
 * they touch its bytes. holds may overwrite the scratch buffer m_lowered, so one matcher must not
 * run it on two threads at once.
 */
#include "search_export/termmatcher.h"

#include "search_export/pagebytes.h"
#include "search_export/readertext.h"

#include <cstring>

namespace tessarine::searchexport {

TermMatcher::TermMatcher(convert::TextView SearchTerm, bool exact)
    : m_exact(exact)
{
    const convert::TextView term = exact ? convert::trimBlanks(SearchTerm) : SearchTerm;
    // A plain term is lowered while still text, then encoded; the bytes of a line are lowered with
    // lowerByte when they are compared.
    std::optional<std::string> bytes
        = pagebytes::encodeExactly(exact ? convert::Text(term) : convert::toLower(term));
    if (!bytes || bytes->empty())
        return;
    m_term = std::move(*bytes);

    m_border.assign(m_term.size(), 0);
    // For "aabaaa" the table is 0, 1, 0, 1, 2, 2. At the last "a" the border of 2 fails against
    // "b", falls back to 1, and grows to 2 again.
    for (std::size_t i = 1, border = 0; i < m_term.size(); ++i) {
        while (border > 0 && m_term[i] != m_term[border])
            border = m_border[border - 1];
        if (m_term[i] == m_term[border])
            ++border;
        m_border[i] = border;
    }
    if (!exact) {
        // The counter is an int because an unsigned char would never reach 256 and the loop would
        // not end. For the term "disk" both "d" and "D" are collected.
        for (int byte = 0; byte < 256; ++byte) {
            if (pagebytes::lowerByte(static_cast<unsigned char>(byte))
                == static_cast<unsigned char>(m_term[0]))
                m_firstBytes.push_back(static_cast<char>(byte));
        }
    }
}

unsigned char TermMatcher::compared(char byte) const
{
    const auto unit = static_cast<unsigned char>(byte);
    return m_exact ? unit : pagebytes::lowerByte(unit);
}

// Needs a term that is not empty, since m_term[0] is read at once. Text before `from` is not
// looked at, so an occurrence that begins earlier is not reported.
template <typename Found>
bool TermMatcher::forEachOccurrence(std::string_view text, std::size_t from, Found found) const
{
    std::size_t matched = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const unsigned char unit = compared(text[i]);
        while (matched > 0 && unit != static_cast<unsigned char>(m_term[matched]))
            matched = m_border[matched - 1];
        if (unit == static_cast<unsigned char>(m_term[matched]))
            ++matched;
        if (matched == m_term.size()) {
            if (found(i + 1 - m_term.size()))
                return true;
            // Falling back to the border instead of to 0 finds overlapping occurrences: "aa" in
            // "aaa" is reported at 0 and at 1. It also keeps matched below the term's length for
            // the next read of m_term.
            matched = m_border[matched - 1];
        }
    }
    return false;
}

// Expects an occurrence of the term at start. A side is tested just when the term has a word byte
// there, so "C++" is accepted in "C++11" but not in "xC++". The ends of the text count as word
// boundaries.
bool TermMatcher::isWholeWordAt(std::string_view text, std::size_t start) const
{
    const std::size_t end = start + m_term.size();
    const auto isWord = [](char byte) { return isWordByte(static_cast<unsigned char>(byte)); };
    if (isWord(m_term.front()) && start > 0 && isWord(text[start - 1]))
        return false;
    return !(isWord(m_term.back()) && end < text.size() && isWord(text[end]));
}

bool TermMatcher::holds(std::string_view text)
{
    // The length test also protects holdsIgnoringCase, whose subtraction for lastStart would wrap
    // on a text shorter than the term.
    if (m_term.empty() || text.size() < m_term.size())
        return false;
    if (!m_exact)
        return holdsIgnoringCase(text);
    // Most lines do not hold the term at all; memmem says so fastest.
    const void* first = ::memmem(text.data(), text.size(), m_term.data(), m_term.size());
    if (first == nullptr)
        return false;
    const auto from = static_cast<std::size_t>(static_cast<const char*>(first) - text.data());
    if (isWholeWordAt(text, from))
        return true;
    // The first occurrence may lie inside a longer word: in "Disks and Disk" the one at 0 fails
    // and the one at 10 is accepted. Going on from the next byte, not from the end of the
    // occurrence, keeps overlapping ones in view.
    return forEachOccurrence(text, from + 1, [&](std::size_t start) { return isWholeWordAt(text, start); });
}

std::vector<MatchSpan> TermMatcher::matches(std::string_view text) const
{
    std::vector<MatchSpan> spans;
    if (m_term.empty())
        return spans;
    std::size_t freeFrom = 0;
    forEachOccurrence(text, 0, [&](std::size_t start) {
        // Plain "aa" in "aaaa" occurs at 0, 1 and 2, and the spans kept are 0 and 2. An occurrence
        // that fails the whole-word test leaves freeFrom alone, so it does not block one that
        // overlaps it.
        if (start >= freeFrom && (!m_exact || isWholeWordAt(text, start))) {
            spans.push_back({ start, m_term.size() });
            freeFrom = start + m_term.size();
        }
        return false;
    });
    return spans;
}

// Compares ignoring case without lowering the line: each byte whose lower case is the term's first
// byte is looked for with memchr, and only there is the rest compared. A line built to make those
// comparisons long (many near-misses of a long term) is lowered and searched with memmem instead,
// which takes linear time.
bool TermMatcher::holdsIgnoringCase(std::string_view text)
{
    const std::size_t lastStart = text.size() - m_term.size();
    // The budget is shared by all first bytes and pays for matched bytes: a text of 100 bytes
    // starts with 464, and a near-miss of 10 leaves 454.
    std::size_t budget = 4 * text.size() + 64;
    for (const char first : m_firstBytes) {
        // The limit lastStart keeps matchedLength from reading past the end of the text.
        for (std::size_t at = text.find(first); at != std::string_view::npos && at <= lastStart;
             at = text.find(first, at + 1)) {
            const std::size_t matched = matchedLength(text, at);
            if (matched == m_term.size())
                return true;
            // Tested before the subtraction, because the unsigned budget would otherwise wrap to a
            // huge value. The fallback searches the whole line afresh, so the answer does not
            // depend on where the budget ran out.
            if (matched >= budget) {
                m_lowered.assign(text);
                pagebytes::lowerInPlace(m_lowered);
                return ::memmem(m_lowered.data(), m_lowered.size(), m_term.data(), m_term.size()) != nullptr;
            }
            budget -= matched;
        }
    }
    return false;
}

// How many bytes of the term match, ignoring case, at `at`.
std::size_t TermMatcher::matchedLength(std::string_view text, std::size_t at) const
{
    // Starts at 1 because the caller has already found the first byte. The whole term must fit
    // into the text from `at` on.
    std::size_t i = 1;
    while (i < m_term.size()
           && pagebytes::lowerByte(static_cast<unsigned char>(text[at + i]))
               == static_cast<unsigned char>(m_term[i]))
        ++i;
    return i;
}

} // namespace tessarine::searchexport
