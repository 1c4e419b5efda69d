#pragma once

#include "text.h"

#include <filesystem>
#include <string>

namespace tessarine::convert {

// Writes Windows-1252 text lines, each ended by CR LF, without a byte-order mark. Opening creates or
// truncates the file. A writer whose file could not be created swallows its lines: the converter
// goes on, as it does for every file it cannot write.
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
    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }

    void writeLine(TextView line);
    void writeBytesLine(std::string_view bytes);
    // Bytes as they are, line ends included.
    void writeBytes(std::string_view bytes);

private:
    void flush();
    void flushIfFull();

    int m_descriptor = -1;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace tessarine::convert
