#include "shell/workerunpacklog.h"

#include <QMetaObject>
#include <QObject>

namespace tessarine::shell {

WorkerUnpackLog::WorkerUnpackLog(unpack::UnpackLog& windowLog, QObject* context)
    : m_windowLog(windowLog)
    , m_context(context)
{
}

// Queued calls to one object arrive in the order they were made, and before the boxes the hand-off
// shows later, which travel the same way.

void WorkerUnpackLog::open(convert::TextView title)
{
    if (m_context)
        QMetaObject::invokeMethod(
            m_context.data(), [&log = m_windowLog, title = convert::Text(title)] { log.open(title); },
            Qt::QueuedConnection);
}

void WorkerUnpackLog::append(convert::TextView line)
{
    if (m_context)
        QMetaObject::invokeMethod(
            m_context.data(), [&log = m_windowLog, line = convert::Text(line)] { log.append(line); },
            Qt::QueuedConnection);
}

void WorkerUnpackLog::close()
{
    if (m_context)
        QMetaObject::invokeMethod(
            m_context.data(), [&log = m_windowLog] { log.close(); }, Qt::QueuedConnection);
}

} // namespace tessarine::shell
