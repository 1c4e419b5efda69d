#pragma once

#include "text.h"

#include <cstdio>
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
    // Returns false when the file could not be opened or a write failed.
    bool close();
    [[nodiscard]] bool isOpen() const { return m_file != nullptr; }

    void writeLine(TextView line);
    void writeBytesLine(std::string_view bytes);
    // Bytes as they are, line ends included.
    void writeBytes(std::string_view bytes);

private:
    void flushIfFull();

    std::FILE* m_file = nullptr;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace tessarine::convert
