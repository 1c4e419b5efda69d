#pragma once

#include "base/text.h"

#include <iosfwd>

namespace tessarine::unpack {

// The "XPK Unpack log" window of an emulator hand-off. The viewer implements it with a window of
// its own (inner size 450 x 400, one list filling it, centred over the main window); the
// command-line converter writes the lines to stderr.
class UnpackLog {
public:
    virtual ~UnpackLog() = default;

    virtual void open(convert::TextView title) = 0;
    // One list entry.
    virtual void append(convert::TextView line) = 0;
    // Handles at most one pending event of the user interface and returns at once; the hand-off's
    // wait loop calls it on every pass, so the window repaints while the emulator runs. Commands of
    // the main window that arrive meanwhile are to be swallowed, not run.
    virtual void processOneEvent() = 0;
    virtual void close() = 0;
};

// Writes each entry as one line to a stream (the command-line converter's stderr).
class StreamUnpackLog final : public UnpackLog {
public:
    explicit StreamUnpackLog(std::ostream& stream)
        : m_stream(stream)
    {
    }

    void open(convert::TextView title) override;
    void append(convert::TextView line) override;
    void processOneEvent() override { }
    void close() override;

private:
    std::ostream& m_stream;
};

} // namespace tessarine::unpack
