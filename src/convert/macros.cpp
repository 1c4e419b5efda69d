#include "macros.h"

#include "conversionrun.h"
#include "warnings.h"

namespace tessarine::convert {

void readMacroLine(RunContext& run, TextView line)
{
    TagTable& table = run.program.tagTable;
    const TextView definition = trimBlanks(midFrom(line, 7));
    const Text name(trimBlanks(field(definition, u' ', 1)));
    Text row = u"@{" + name + u"}|" + name + u"}||" + TagTable::placeholder(table.TagCount());
    if (!table.append(std::move(row)))
        noteLimitReached(run.guide, LimitKind::TagTable);
}

} // namespace tessarine::convert
