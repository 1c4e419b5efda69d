#pragma once

#include "base/text.h"

#include <vector>

namespace tessarine::convert {

struct GuideState;
class TagTable;

// The macros a guide defines with "@macro name body" lines. A call «@{name arg ...}» is replaced by
// the body, "$1" to "$9" standing for the call's arguments, and the result read like the text of
// the line.
class GuideMacros {
public:
    // A later definition of a name replaces the earlier one.
    void define(TextView name, TextView body);
    // The body of the macro whose name is `lowerName` in any letter case, or nullptr.
    [[nodiscard]] const Text* find(TextView lowerName) const;
    void clear() { m_macros.clear(); }

private:
    struct Macro {
        Text lowerName;
        Text body;
    };
    std::vector<Macro> m_macros;
};

// A "@macro" line of the main pass: defines the macro for the rest of the guide, and registers its
// name as one more TagTable row, so calls of it disappear from the pages of later guides of the same
// run too (where they expand to nothing).
void readMacroLine(TagTable& table, GuideState& guide, TextView line);

} // namespace tessarine::convert
