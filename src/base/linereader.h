#pragma once

#include "base/text.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tessarine::convert {

// The one rule of what ends a line, for files and for text held in memory alike: LF, CR or NUL, and
// a CR directly followed by LF ends one line, not two.
template <typename Char> constexpr bool endsLine(Char unit)
{
    return unit == Char('\n') || unit == Char('\r') || unit == Char(0);
}

// The line of text held in memory that starts at `position`, split as LineReader splits a file:
// it ends at LF, CR, CR LF or NUL, or at the end of the text. `position` moves past the line's end.
// Call while `position` is below the text's size.
template <typename Char>
std::basic_string_view<Char> takeLine(std::basic_string_view<Char> text, std::size_t& position)
{
    const std::size_t start = position;
    std::size_t end = start;
    if constexpr (sizeof(Char) == 1) {
        end += scan::findLineEnd(text.data() + start, text.size() - start);
    } else {
        while (end < text.size() && !endsLine(text[end]))
            ++end;
    }
    position = end;
    if (position < text.size()) {
        const Char terminator = text[position++];
        if (terminator == Char('\r') && position < text.size() && text[position] == Char('\n'))
            ++position;
    }
    return text.substr(start, end - start);
}

// The line that holds the byte at `at`, without its end, where a line is known to start at `from`
// (at most `at`): found from `at` both ways instead of splitting every line before it.
inline std::string_view lineHolding(std::string_view text, std::size_t at, std::size_t from)
{
    std::size_t start = at;
    while (start > from && !endsLine(text[start - 1]))
        --start;
    const std::size_t end = at + scan::findLineEnd(text.data() + at, text.size() - at);
    return text.substr(start, end - start);
}

// Reads Windows-1252 text line by line, the way every stage of the converter reads its files.
// A line ends at LF, at CR, at CR LF (both taken) or at a NUL byte (taken, not kept); the end of the
// file ends the last line. Loops read a line, use it, and then ask atEnd(): a read when no byte is
// left yields an empty line. A file that cannot be opened behaves as an empty file.
class LineReader {
public:
    LineReader() = default;
    explicit LineReader(const std::filesystem::path& path) { open(path); }
    ~LineReader() { close(); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool open(const std::filesystem::path& path);
    void close();
    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }

    // Skips to a byte offset of the file; used to read a field that starts inside the first line.
    void seek(std::uint64_t offset);
    // Reads as if the file ended at byte `offset`.
    void stopAt(std::uint64_t offset) { m_limit = offset; }

    // Reads the next line; returns false (with an empty line) when no byte was left.
    bool readLine(Text& line);
    // The same line as raw Windows-1252 bytes.
    bool readBytes(std::string& line);
    // The same bytes without a copy where the line and its end lie within the reader's buffer: the
    // view points there and stays valid until the reader is used again. Otherwise `spill` takes the
    // line and the view points into it.
    std::string_view readBytesView(std::string& spill);
    // The same, but `line` is left empty unless the line starts with `first`: a scan for lines of
    // one kind does not copy the others.
    bool readBytesStartingWith(char first, std::string& line);
    // Goes on to the next line that starts with `first` and reads it as readBytesStartingWith would,
    // passing over the lines before it without looking for their ends; false, with `line` empty, when
    // no line left starts so. `first` is no line end; call it only where a line starts (after opening
    // or reading a line).
    bool readNextLineStartingWith(char first, std::string& line);

    [[nodiscard]] bool atEnd();

private:
    bool fill();
    // Hands the bytes of the next line to append(bytes, count), in one or more pieces.
    template <typename Append> bool readInto(Append append);

    int m_descriptor = -1;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_position = 0;
    std::size_t m_length = 0;
    bool m_eof = true;
    // Where the next read starts, and where reading stops.
    std::uint64_t m_offset = 0;
    std::uint64_t m_limit = UINT64_MAX;
};

} // namespace tessarine::convert
