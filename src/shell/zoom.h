#pragma once

namespace tessarine::shell {

// The zoom levels Ctrl+plus, Ctrl+minus and Ctrl+wheel step through, in percent, as browsers offer
// them.
inline constexpr int ZoomLevels[]
    = { 25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500 };

// The level `steps` levels above the current zoom (below when negative). A zoom between two levels,
// as a hand-edited configuration file may hold, first goes to the next level in that direction; the
// first and last level are never passed.
int steppedZoom(int currentPercent, int steps);

// Turns wheel turns into zoom steps: a mouse wheel notch (120) is one step, while the many small
// turns of a touchpad add up to one.
class WheelZoom {
public:
    // The whole steps reached with this turn; what is left over waits for the next one. A turn the
    // other way drops what was left over.
    int addTurn(int angleDelta);

private:
    int m_pending = 0;
};

} // namespace tessarine::shell
