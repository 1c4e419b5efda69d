#pragma once

#include "base/text.h"

namespace tessarine::convert {

// Whether the line starts with a text that, mapped unit by unit with `map`, reads `word`. Every
// line of a guide is asked these questions, so no upper- or lower-cased copy is made.
template <typename Map> bool startsWithMapped(TextView line, TextView word, Map map)
{
    if (line.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (map(line[i]) != word[i])
            return false;
    }
    return true;
}

// "@NODE" in any letter case at the very start; a longer word that begins so counts too.
inline bool isNodeLine(TextView line)
{
    return startsWithMapped(line, u"@NODE"sv, [](char16_t unit) { return toUpper(unit); });
}

// "@ENDNODE" in any letter case at the very start.
inline bool isEndNodeLine(TextView line)
{
    return startsWithMapped(line, u"@ENDNODE"sv, [](char16_t unit) { return toUpper(unit); });
}

// "@macro" in any letter case at the very start.
inline bool isMacroLine(TextView line)
{
    return startsWithMapped(line, u"@macro"sv, [](char16_t unit) { return toLower(unit); });
}

} // namespace tessarine::convert
