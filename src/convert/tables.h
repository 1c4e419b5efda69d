#pragma once

#include "base/text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// The fixed-capacity tables a conversion fills. Each table has slots 0 to its capacity; when a table
// is full it refuses further rows and the conversion goes on (one warning names the limit).
namespace tessarine::convert {

namespace capacity {
inline constexpr std::int32_t NodeTable = 10000; // rows 1..10000, row 0 stays empty
inline constexpr std::int32_t MaxPages = 9999; // four-digit page file names
inline constexpr std::int32_t GuideInfoList = 20000; // slots 0..20000
inline constexpr std::int32_t WarningList = 50000; // slots 0..50000
inline constexpr std::int32_t TagTable = 1000; // slots 0..1000
inline constexpr std::int32_t ButtonRefList = 50000; // slots 0..50000
inline constexpr std::int32_t IndexEntryList = 50000; // slots 0..50000
inline constexpr std::int32_t AnchorLineList = 50000; // slots 0..50000
inline constexpr std::int32_t SearchHitList = 50000; // slots 0..50000
inline constexpr std::int32_t HistoryList = 1000; // slots 0..1000
} // namespace capacity

// Rows of the node pre-scan: row n (1-based) is node key + "|" + page file name. Lookups give the
// answer of a linear scan over all rows where the last matching row wins, through a map kept beside
// the rows.
class NodeTable {
public:
    // Adds a row for the next node line; false (and nothing stored) when the table is full. `name`
    // is the node's name as links name it with blanks (see nodeNameOfLine), when it has any.
    bool addRow(TextView key, TextView name = {});
    void clear();

    [[nodiscard]] std::int32_t NodeCount() const { return static_cast<std::int32_t>(m_rows.size()); }
    // Row n, 1-based; "" for row 0 and rows beyond the count.
    [[nodiscard]] TextView row(std::int32_t n) const;

    // Field 2 (trimmed) of the last row whose field 1, lower-cased, equals the target lower-cased and
    // trimmed; false when no row matches.
    bool lookup(TextView target, Text& pageName) const;
    // Field 2 of the last row whose node name with blanks is `lowerName`: two nodes whose names
    // differ only in blanks share a key, and a link that names one with its blanks means that one.
    bool lookupName(TextView lowerName, Text& pageName) const;

private:
    // Open addressing over the distinct keys (lower-cased), the table at most half full: a look-up
    // hashes the target as it lower-cases it, with no copy, and mostly reads one slot and the key
    // with its page beside it.
    struct Slot {
        std::uint64_t hash = 0;
        // Where the key and the page of its last row start in m_texts; an empty slot has no key.
        std::size_t keyStart = 0;
        std::size_t keyLength = 0;
        std::size_t pageStart = 0;
        std::size_t pageLength = 0;
        bool used = false;
    };
    static std::uint64_t hashOfLowered(TextView text);
    // The slot of the key, or the empty slot where it would go.
    [[nodiscard]] std::size_t slotOf(TextView text, std::uint64_t hash) const;
    void grow();

    std::vector<Text> m_rows;
    std::unordered_map<Text, Text> m_pagesOfNamesWithBlanks;
    std::vector<Slot> m_slots;
    std::size_t m_keyCount = 0;
    Text m_texts;
};

// The warnings of one conversion, in the order they are raised until sortWarnings() runs once at the
// end of the first pass.
class WarningList {
public:
    // Appends an entry; when the list is full, the last slot holds one note saying so and further
    // entries are dropped.
    void add(Text entry);
    void clear();
    void sortWarnings();

    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(m_entries.size()); }
    [[nodiscard]] const std::vector<Text>& entries() const { return m_entries; }
    [[nodiscard]] bool empty() const { return m_entries.empty(); }
    Text& last() { return m_entries.back(); }

private:
    std::vector<Text> m_entries;
};

} // namespace tessarine::convert
