/*
 * Turns the private marker characters of a working line into readable delimiters for warnings, or
 * strips the guard in place.
 */
#include "linemarkers.h"

namespace tessarine::convert::marker {

Text lineForWarning(TextView line)
{
    Text shown;
    shown.reserve(line.size());
    for (const char16_t unit : line) {
        if (unit == AlertNameOpen)
            shown += u'\u00FC';
        else if (unit == AlertNameClose)
            shown += u'\u00FD';
        else if (unit != GuideTextGuard)
            shown += unit;
    }
    return shown;
}

void removeGuards(Text& line)
{
    // Lines without a guard skip the erase.
    if (findPart(line, GuideTextGuard) != Text::npos)
        std::erase(line, GuideTextGuard);
}

} // namespace tessarine::convert::marker
