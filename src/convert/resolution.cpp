#include "resolution.h"

#include "conversionrun.h"
#include "linewriter.h"

namespace tessarine::convert {

void runResolutionPass(RunContext& /*run*/, LineWriter& /*indexWorkFile*/) {}

} // namespace tessarine::convert
