#pragma once

#include "base/text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the search decides that a line holds its term, and where. It looks at the text a reader sees
// (see readertext.h), in page bytes.
namespace tessarine::searchexport {

struct MatchSpan {
    std::size_t start = 0;
    std::size_t length = 0;

    bool operator==(const MatchSpan&) const = default;
};

class TermMatcher {
public:
    // SearchTerm as prepareSearchTerm gives it. Plain: the term anywhere, in any letter case. Exact:
    // the term with its blanks trimmed, case kept, as a whole word: when it begins with a letter,
    // digit or '_', none may stand right before it, and when it ends with one, none right after it
    // (so "Disk" is found in "Disk," and "(Disk)" but not in "Disks" or "disk"). A term that is
    // empty, or holds a character no page can hold, matches nothing.
    TermMatcher(convert::TextView SearchTerm, bool exact);

    [[nodiscard]] bool canMatch() const { return !m_term.empty(); }
    // Whether the text holds a match; in time linear in the text, however the term and the text
    // are made.
    [[nodiscard]] bool holds(std::string_view text);
    // Every match, left to right, none overlapping the one before; in time linear in the text.
    [[nodiscard]] std::vector<MatchSpan> matches(std::string_view text) const;

private:
    [[nodiscard]] bool holdsIgnoringCase(std::string_view text);
    [[nodiscard]] std::size_t matchedLength(std::string_view text, std::size_t at) const;
    [[nodiscard]] bool isWholeWordAt(std::string_view text, std::size_t start) const;
    [[nodiscard]] unsigned char compared(char byte) const;
    // Calls found(start) for every occurrence of the term from `from` on, overlapping ones too,
    // until it returns true; true when it did.
    template <typename Found>
    bool forEachOccurrence(std::string_view text, std::size_t from, Found found) const;

    bool m_exact;
    // The bytes looked for: lowered unless exact.
    std::string m_term;
    // Knuth-Morris-Pratt: the length of the longest proper border of each prefix of m_term.
    std::vector<std::size_t> m_border;
    // Plain search: every byte whose lower case is the term's first byte.
    std::string m_firstBytes;
    std::string m_lowered;
};

} // namespace tessarine::searchexport
