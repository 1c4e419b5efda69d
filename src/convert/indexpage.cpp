#include "indexpage.h"

#include "conversionrun.h"
#include "linewriter.h"

namespace tessarine::convert {

void openIndexWorkFile(RunContext& /*run*/, LineWriter& /*workFile*/) {}

void finishIndexPage(RunContext& /*run*/, LineWriter& /*workFile*/) {}

} // namespace tessarine::convert
