#pragma once

#include "base/text.h"

#include <QString>
#include <vector>

namespace tessarine::shell {

// The guide information box: the guide-wide lines the conversion collected, or a note when there are
// none or too many to show in one box.
QString guideInformationTitle();
QString guideInformationText(const std::vector<convert::Text>& guideInfoList, convert::TextView guidePath);

QString aboutTitle();
QString aboutText();

} // namespace tessarine::shell
