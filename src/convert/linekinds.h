#pragma once

#include "text.h"

namespace tessarine::convert {

// "@NODE" in any letter case at the very start; a longer word that begins so counts too.
inline bool isNodeLine(TextView line)
{
    return line.size() >= 5 && toUpper(line.substr(0, 5)) == u"@NODE";
}

// "@ENDNODE" in any letter case at the very start.
inline bool isEndNodeLine(TextView line)
{
    return line.size() >= 8 && toUpper(line.substr(0, 8)) == u"@ENDNODE";
}

// "@macro" in any letter case at the very start.
inline bool isMacroLine(TextView line)
{
    return line.size() >= 6 && toLower(line.substr(0, 6)) == u"@macro";
}

} // namespace tessarine::convert
