#include "state/programsettings.h"

#include "base/paths.h"

namespace tessarine::convert {

Text pageSetFolderNameFor(TextView guidePath)
{
    return removeAll(filePart(guidePath), u".guide") + u"_HTML";
}

Text pageSetFolderFor(const ProgramSettings& program, TextView pageSetFolderName)
{
    // A hand-edited configuration file may hold another value than 0 or 1: it counts as 0, so the
    // pages still have a place.
    const Text& base = program.StoreHtmlInTemp == 1 ? program.WorkFolder : program.ProgramFolder;
    return withTrailingSlash(base) + Text(pageSetFolderName);
}

} // namespace tessarine::convert
