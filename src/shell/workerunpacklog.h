#pragma once

#include "unpack/unpacklog.h"

#include <QPointer>

class QObject;

namespace tessarine::shell {

// The unpack log of an emulator hand-off that runs on the conversion's thread: each line goes to the
// window's log on the window's thread, in order. The window's event loop runs on its own meanwhile,
// so waiting for the emulator needs no events handled here.
class WorkerUnpackLog final : public unpack::UnpackLog {
public:
    // `windowLog` is used on the thread of `context` only, and only while `context` lives.
    WorkerUnpackLog(unpack::UnpackLog& windowLog, QObject* context);

    void open(convert::TextView title) override;
    void append(convert::TextView line) override;
    void processOneEvent() override { }
    void close() override;

private:
    unpack::UnpackLog& m_windowLog;
    QPointer<QObject> m_context;
};

} // namespace tessarine::shell
