#pragma once

#include <QFont>

namespace tessarine::shell {

// Font 1 of the tool row and font 2 of the small windows, both 8 point.
QFont firstFont();
QFont secondFont();

} // namespace tessarine::shell
