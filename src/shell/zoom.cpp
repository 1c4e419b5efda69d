/*
 * Picks the next zoom level from a fixed table for a number of steps, and gathers wheel turns
 * until they make up whole steps.
 */
#include "shell/zoom.h"

#include <iterator>

namespace tessarine::shell {

namespace {

constexpr int NotchDelta = 120;
constexpr int LevelCount = static_cast<int>(std::size(ZoomLevels));

} // namespace

int steppedZoom(int currentPercent, int steps)
{
    if (steps == 0)
        return currentPercent;
    // The level at or above the current zoom going up; at or below going down.
    int index = 0;
    // The loop stops at the first level strictly above the current zoom, which already counts as
    // one step, hence steps - 1: from 105, two steps give 125.
    if (steps > 0) {
        while (index < LevelCount - 1 && ZoomLevels[index] <= currentPercent)
            ++index;
        index += steps - 1;
        if (ZoomLevels[LevelCount - 1] <= currentPercent)
            index = LevelCount - 1;
    } else {
        index = LevelCount - 1;
        while (index > 0 && ZoomLevels[index] >= currentPercent)
            --index;
        index += steps + 1;
        if (ZoomLevels[0] >= currentPercent)
            index = 0;
    }
    if (index < 0)
        index = 0;
    if (index > LevelCount - 1)
        index = LevelCount - 1;
    return ZoomLevels[index];
}

int WheelZoom::addTurn(int angleDelta)
{
    if ((angleDelta > 0 && m_pending < 0) || (angleDelta < 0 && m_pending > 0))
        m_pending = 0;
    m_pending += angleDelta;
    // Division truncates toward zero, so both directions work alike: a pending -150 gives step -1
    // and leaves -30.
    const int steps = m_pending / NotchDelta;
    m_pending -= steps * NotchDelta;
    return steps;
}

} // namespace tessarine::shell
