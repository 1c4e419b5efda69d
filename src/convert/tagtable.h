#pragma once

#include "text.h"

#include <cstdint>
#include <vector>

namespace tessarine::convert {

// Attribute commands and their HTML. A row is "command|keyword|html|placeholder" as stored; the
// fields are cut once when the row is added. The 31 fixed rows come first; macro rows of every guide
// converted since the program started follow them and are never removed.
class TagTable {
public:
    static constexpr std::int32_t kFixedRows = 31;

    TagTable();

    // U+0080 U+0080 "specialtagconvert" NNNN U+0080 U+0080.
    static Text placeholder(std::int32_t row);
    // The number of a text in exactly that form; -1 for any other text.
    static std::int32_t placeholderNumber(TextView text);
    // The numbers of every placeholder of that form the text holds, in order.
    static void findPlaceholderNumbers(TextView text, std::vector<std::int32_t>& numbers);

    [[nodiscard]] std::int32_t TagCount() const { return static_cast<std::int32_t>(m_rows.size()); }
    [[nodiscard]] bool isFull() const;
    // Appends a row at index TagCount; false when the table has no free slot.
    bool append(Text row);

    [[nodiscard]] TextView row(std::int32_t index) const { return m_rows[at(index)].text; }
    [[nodiscard]] TextView command(std::int32_t index) const { return m_rows[at(index)].command; }
    [[nodiscard]] TextView html(std::int32_t index) const { return m_rows[at(index)].html; }
    [[nodiscard]] TextView placeholderField(std::int32_t index) const
    {
        return m_rows[at(index)].placeholder;
    }
    // False once a row's fourth field is text without the placeholder character (a macro name with
    // "|" shifts the fields), which lines without placeholders must still be searched for.
    [[nodiscard]] bool everyPlaceholderIsMarked() const { return m_everyPlaceholderMarked; }
    // placeholderNumber() of the row's fourth field.
    [[nodiscard]] std::int32_t placeholderNumberOf(std::int32_t index) const
    {
        return m_rows[at(index)].placeholderNumber;
    }

    // Field 1 lower-cased, for matching without regard to case.
    [[nodiscard]] TextView lowerCommand(std::int32_t index) const
    {
        return m_rows[at(index)].lowerCommand;
    }

private:
    struct Row {
        Text text;
        Text command;
        Text lowerCommand;
        Text html;
        Text placeholder;
        std::int32_t placeholderNumber = -1;
    };
    static std::size_t at(std::int32_t index) { return static_cast<std::size_t>(index); }

    std::vector<Row> m_rows;
    bool m_everyPlaceholderMarked = true;
};

} // namespace tessarine::convert
