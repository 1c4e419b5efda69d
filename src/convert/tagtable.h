#pragma once

#include "base/text.h"

#include <cstdint>
#include <vector>

namespace tessarine::convert {

// The attribute commands a program run knows by name. A row is "command|keyword|html|placeholder"
// as stored; its fields are cut once when the row is added. The 31 fixed rows come first (the HTML
// of bold, the highlight colours and the like; pagestyle.h writes that HTML into pages); macro rows
// of every guide converted since the program started follow them and are never removed, so a later
// guide's call of an earlier guide's macro disappears from its page. The text export removes every
// row's HTML from page lines.
class TagTable {
public:
    static constexpr std::int32_t kFixedRows = 31;

    TagTable();

    // U+0080 U+0080 "specialtagconvert" NNNN U+0080 U+0080, the fourth field of row NNNN.
    static Text placeholder(std::int32_t row);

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

private:
    struct Row {
        Text text;
        Text command;
        Text lowerCommand;
        Text html;
        Text placeholder;
    };
    static std::size_t at(std::int32_t index) { return static_cast<std::size_t>(index); }

    std::vector<Row> m_rows;
};

} // namespace tessarine::convert
