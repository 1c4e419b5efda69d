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
    static constexpr std::size_t kPlaceholderSize = 25;
    struct PlaceholderAt {
        std::size_t at;
        std::int32_t number;
    };
    // Where each placeholder of that form in the text starts, and its number, in order (they may
    // overlap).
    static void findPlaceholders(TextView text, std::vector<PlaceholderAt>& found);

    [[nodiscard]] std::int32_t TagCount() const { return static_cast<std::int32_t>(m_rows.size()); }
    [[nodiscard]] bool isFull() const;
    // Appends a row at index TagCount; false when the table has no free slot.
    bool append(Text row);
    // Whether a row's command is "@{" + name + "}" in any letter case: a macro of this guide or of
    // one converted before.
    [[nodiscard]] bool holdsMacro(TextView lowerName) const;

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

    // True while every command is "@" and more without U+0080 (macro names with "|" can break
    // this), and every non-empty fourth field a placeholder of the standard form: then the rows'
    // matches can be found in one pass over a line (see tagconversion.cpp).
    [[nodiscard]] bool commandsAreSimple() const { return m_commandsAreSimple; }
    [[nodiscard]] bool placeholdersAreStandard() const { return m_placeholdersAreStandard; }
    // The first row whose fourth field is the standard placeholder with this number, or -1.
    [[nodiscard]] std::int32_t firstRowWithPlaceholder(std::int32_t number) const
    {
        return number >= 0 && static_cast<std::size_t>(number) < m_firstRowOfNumber.size()
            ? m_firstRowOfNumber[static_cast<std::size_t>(number)]
            : -1;
    }
    // True when the row's HTML, put in place of a placeholder, cannot take part in a placeholder
    // that is not yet there: it is not empty, holds no U+0080, and holds a character that none of
    // "specialtagconvert" and the digits is.
    [[nodiscard]] bool htmlIsInert(std::int32_t index) const { return m_rows[at(index)].htmlIsInert; }
    // True for U+0080 and the characters of "specialtagconvert" and the digits.
    static bool canBeInPlaceholder(char16_t unit);

    // Units 2 to 4 of the lower-cased command, 16 bits each from the low end, and the mask of those
    // the command has: a quick first test of a command at an "@" (see packedLowerHead()).
    [[nodiscard]] std::uint64_t commandHead(std::int32_t index) const { return m_heads[at(index)].bits; }
    [[nodiscard]] std::uint64_t commandHeadMask(std::int32_t index) const { return m_heads[at(index)].mask; }
    // The same packing of the lower-cased units after `at`; units past the end read as U+FFFF.
    static std::uint64_t packedLowerHead(TextView text, std::size_t at);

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
        bool htmlIsInert = false;
    };
    static std::size_t at(std::int32_t index) { return static_cast<std::size_t>(index); }

    struct Head {
        std::uint64_t bits = 0;
        std::uint64_t mask = 0;
    };

    std::vector<Row> m_rows;
    std::vector<Head> m_heads;
    bool m_everyPlaceholderMarked = true;
    bool m_commandsAreSimple = true;
    bool m_placeholdersAreStandard = true;
    std::vector<std::int32_t> m_firstRowOfNumber;
};

} // namespace tessarine::convert
