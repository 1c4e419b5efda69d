#include "bodyloop.h"

#include "conversionrun.h"
#include "linekinds.h"
#include "linereader.h"
#include "linewriter.h"

namespace tessarine::convert {

void runBodyLoop(RunContext& /*run*/, LineReader& guide, LineWriter& page, Text& workingLine)
{
    // Body lines are written as read until the line conversion lands.
    for (;;) {
        guide.readLine(workingLine);
        if (isEndNodeLine(workingLine))
            return;
        page.writeLine(workingLine);
        workingLine.clear();
        if (guide.atEnd())
            return;
    }
}

} // namespace tessarine::convert
