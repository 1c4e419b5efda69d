/*
 * Writes each message to the error stream as one UTF-8 "title: text" line and answers yes without
 * reading input.
 */
#include "cli/consoleui.h"

#include <ostream>

namespace tessarine::cli {

void ConsoleUserInterface::showMessage(convert::TextView title, convert::TextView text)
{
    m_errors << convert::toUtf8(title) << ": " << convert::toUtf8(text) << '\n';
}

bool ConsoleUserInterface::askYesNo(convert::TextView /*title*/, convert::TextView /*text*/)
{
    return true;
}

} // namespace tessarine::cli
