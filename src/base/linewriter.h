#pragma once

#include "base/result.h"
#include "base/text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tessarine::convert {

// Writes Windows-1252 text lines, each ended by CR LF, without a byte-order mark. Opening creates or
// truncates the file. A writer whose file could not be created, or whose write failed, swallows the
// lines that follow and keeps the first failure for failure(): the caller goes on and reports it once.
class LineWriter {
public:
    LineWriter() = default;
    explicit LineWriter(const std::filesystem::path& path) { open(path); }
    ~LineWriter() { close(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    bool open(const std::filesystem::path& path);
    // Opens like open(), with the file open for reading too; `readsBack` tells whether it is a
    // regular file, which this program can then read back.
    bool openReadingBack(const std::filesystem::path& path, bool& readsBack);
    // Returns false when the file could not be opened or a write failed.
    bool close();
    // As close(), but the file stays open: its descriptor goes to `descriptor`, for the caller to
    // close. On false the file is closed and `descriptor` is -1.
    bool closeKeepingOpen(int& descriptor);
    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }
    // The first failure since the file was last opened: its creation, a write, or its close (data
    // still buffered is written by close(), so ask after it). CannotWrite, with the file's path and
    // the system's reason.
    [[nodiscard]] std::optional<Error> failure() const;

    void writeLine(TextView line);
    void writeBytesLine(std::string_view bytes);
    // Bytes as they are, line ends included.
    void writeBytes(std::string_view bytes);

    // From now until the file is opened again, keeps a copy of every line written by writeLine() or
    // writeBytesLine() that holds `marker` (whose first byte must be '<'), its CR LF included, so the
    // lines that hold it can be had without reading the file back.
    void keepLinesHolding(std::string_view marker);
    // The lines kept; false when they may not be all the file holds: bytes written as they are held
    // a '<', a write failed, or nothing was asked to be kept.
    [[nodiscard]] bool takeKeptLines(std::string& lines);
    // Bytes handed to the file since it was opened.
    [[nodiscard]] std::uint64_t bytesWritten() const { return m_bytesWritten; }

private:
    // Closes an open file and forgets what was written to it and kept of it.
    void closeAndReset();
    void keepIfHolding(std::size_t lineStart);

    void flush();
    void flushIfFull();
    void fail(int errorNumber);

    int m_descriptor = -1;
    std::filesystem::path m_path;
    std::string m_buffer;
    bool m_failed = false;
    // errno of the first failure; 0 when the system gave none (a write that wrote nothing).
    int m_errorNumber = 0;
    std::uint64_t m_bytesWritten = 0;
    std::string m_keptMarker;
    std::size_t m_keyOffset = 0;
    std::string m_keptLines;
    bool m_keptAll = false;
};

} // namespace tessarine::convert
