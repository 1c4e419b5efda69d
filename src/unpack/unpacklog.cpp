/*
 * Prints the log as text, title first and entries indented by two spaces, flushing after each so
 * that progress shows immediately.
 */
#include "unpack/unpacklog.h"

#include <ostream>

namespace tessarine::unpack {

void StreamUnpackLog::open(convert::TextView title)
{
    m_stream << convert::toUtf8(title) << ":\n";
    m_stream.flush();
}

void StreamUnpackLog::append(convert::TextView line)
{
    m_stream << "  " << convert::toUtf8(line) << '\n';
    m_stream.flush();
}

void StreamUnpackLog::close()
{
    m_stream.flush();
}

} // namespace tessarine::unpack
