/*
 * Splits a file into lines through one reused 64 KiB buffer. Reads from the descriptor happen in
 * fill() alone, and only once the buffer is used up: m_position and m_length bound the unread
 * bytes, m_offset is where the next read starts. readInto() finds a line's end and hands its
 * pieces to a callback, while readBytesView() and readNextLineStartingWith() search the buffer
 * directly first.
 */
#include "base/linereader.h"

#include "base/cp1252.h"
#include "base/scan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessarine::convert {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

// Plain descriptors rather than stdio: the reader keeps its own buffer, so stdio's would only add a
// copy, and pages are opened by the thousand.
bool LineReader::open(const std::filesystem::path& path)
{
    close();
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_descriptor < 0)
        return false;
    if (!m_buffer)
        m_buffer.reset(new char[kBufferSize]);
    m_eof = false;
    m_offset = 0;
    // A limit does not outlive a reopen, so stopAt() has to come after open().
    m_limit = UINT64_MAX;
    return true;
}

void LineReader::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_position = 0;
    m_length = 0;
    m_eof = true;
}

void LineReader::seek(std::uint64_t offset)
{
    if (m_descriptor < 0)
        return;
    // The buffered bytes belong to the old offset. A successful seek also clears m_eof, so reading
    // can resume after the end was reached; the limit stays.
    m_position = 0;
    m_length = 0;
    m_offset = offset;
    m_eof = ::lseek(m_descriptor, static_cast<off_t>(offset), SEEK_SET) < 0;
}

bool LineReader::fill()
{
    if (m_position < m_length)
        return true;
    if (m_descriptor < 0 || m_eof)
        return false;
    m_position = 0;
    // With a limit of 70000, a first read that fills the buffer takes 65536 bytes and the next
    // asks for 4464; at the limit nothing is asked for, which counts as the end.
    const std::size_t wanted = m_offset >= m_limit
        ? 0
        : static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, m_limit - m_offset));
    ssize_t count = 0;
    do {
        count = wanted == 0 ? 0 : ::read(m_descriptor, m_buffer.get(), wanted);
    } while (count < 0 && errno == EINTR);
    // A read error (a folder, a vanished device) ends the file like its last byte would.
    if (count <= 0) {
        m_length = 0;
        m_eof = true;
        return false;
    }
    m_length = static_cast<std::size_t>(count);
    m_offset += m_length;
    return true;
}

bool LineReader::atEnd()
{
    return !fill();
}

template <typename Append> bool LineReader::readInto(Append append)
{
    // Only a call that starts with no byte left reports false; a last line without a terminator
    // leaves the loop below and still counts as read.
    if (!fill())
        return false;
    while (fill()) {
        const char* start = m_buffer.get() + m_position;
        const std::size_t available = m_length - m_position;
        const std::size_t end = scan::findLineEnd(start, available);
        append(start, end);
        m_position += end;
        if (end == available)
            continue;
        const char terminator = start[end];
        ++m_position;
        // fill() may overwrite the buffer here, which is why the terminator was copied and the CR
        // already passed.
        if (terminator == '\r' && fill() && m_buffer.get()[m_position] == '\n')
            ++m_position;
        return true;
    }
    return true;
}

bool LineReader::readBytes(std::string& line)
{
    line.clear();
    return readInto([&](const char* bytes, std::size_t count) { line.append(bytes, count); });
}

std::string_view LineReader::readBytesView(std::string& spill)
{
    if (fill()) {
        const char* start = m_buffer.get() + m_position;
        const std::size_t available = m_length - m_position;
        const std::size_t end = scan::findLineEnd(start, available);
        // A CR at the buffer's end may have its LF in the next read, which would move the buffer.
        const bool endInBuffer = end + 1 < available || (end + 1 == available && start[end] != '\r');
        if (endInBuffer) {
            m_position += end + 1;
            // A CR gets this far only when end + 1 < available, so the byte after it is in the
            // buffer.
            if (start[end] == '\r' && start[end + 1] == '\n')
                ++m_position;
            return { start, end };
        }
    }
    // Nothing was consumed above, so the line is read again from its start.
    readBytes(spill);
    return spill;
}

bool LineReader::readBytesStartingWith(char first, std::string& line)
{
    line.clear();
    bool firstPart = true;
    bool wanted = false;
    return readInto([&](const char* bytes, std::size_t count) {
        // Only the first piece decides; a later piece of a long line starts in mid-line.
        if (firstPart)
            wanted = count > 0 && bytes[0] == first;
        firstPart = false;
        if (wanted)
            line.append(bytes, count);
    });
}

bool LineReader::readNextLineStartingWith(char first, std::string& line)
{
    line.clear();
    // A byte other than a line end starts a line when it is the file's first or follows a line end
    // (after "\r\n" it follows the "\n").
    const auto endsLine = [](char byte) { return byte == '\n' || byte == '\r' || byte == '\0'; };
    bool atLineStart = true;
    while (fill()) {
        const char* buffer = m_buffer.get();
        if (atLineStart && buffer[m_position] == first)
            return readBytesStartingWith(first, line);
        // The byte at m_position is already ruled out, so the search starts one further on, which
        // also guarantees progress.
        const auto* found = static_cast<const char*>(
            std::memchr(buffer + m_position + 1, first, m_length - m_position - 1));
        if (found == nullptr) {
            // Carried over to the next buffer, whose first byte has no predecessor in memory.
            atLineStart = endsLine(buffer[m_length - 1]);
            m_position = m_length;
            continue;
        }
        m_position = static_cast<std::size_t>(found - buffer);
        atLineStart = endsLine(buffer[m_position - 1]);
    }
    return false;
}

bool LineReader::readLine(Text& line)
{
    line.clear();
    return readInto([&](const char* bytes, std::size_t count) {
        const std::size_t start = line.size();
        // One unit per byte, so each piece's length is known before it is decoded.
        line.resize(start + count);
        scan::decodeBytes(bytes, count, line.data() + start, cp1252::kDecode.data());
    });
}

} // namespace tessarine::convert
