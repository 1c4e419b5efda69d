/*
 * Reads a file in blocks of 65536 bytes and hands it out as lines, decoded from Windows-1252. LF,
 * CR, CR LF and NUL each end a line. Reading goes through fill(), which loads a block only when
 * m_position has reached m_length, so those two fields mark the unread bytes. Without an open file
 * fill() fails, and the reader behaves as if at its end.
 */
#include "linereader.h"

#include "cp1252.h"

#include <cstring>

namespace tessarine::convert {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

bool LineReader::open(const std::filesystem::path& path)
{
    close();
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file == nullptr)
        return false;
    // Directories open on Linux but cannot be read; treat them like a missing file.
    if (std::filesystem::is_directory(path)) {
        close();
        return false;
    }
    m_buffer.resize(kBufferSize);
    m_eof = false;
    return true;
}

void LineReader::close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    m_position = 0;
    m_length = 0;
    m_eof = true;
}

void LineReader::seek(std::uint64_t offset)
{
    if (m_file == nullptr)
        return;
    // Dropping the buffered bytes makes the next fill() read from the new offset; clearing m_eof
    // allows reading again after the end was reached.
    m_position = 0;
    m_length = 0;
    m_eof = false;
    std::fseek(m_file, static_cast<long>(offset), SEEK_SET);
}

bool LineReader::fill()
{
    if (m_position < m_length)
        return true;
    if (m_file == nullptr || m_eof)
        return false;
    m_position = 0;
    m_length = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    if (m_length == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

bool LineReader::atEnd()
{
    return !fill();
}

bool LineReader::readBytes(std::string& line)
{
    line.clear();
    // Tells the end of the file (false) from an empty line (true with no bytes).
    if (!fill())
        return false;
    while (fill()) {
        const char* start = m_buffer.data() + m_position;
        const std::size_t available = m_length - m_position;
        std::size_t i = 0;
        while (i < available) {
            const char c = start[i];
            if (c == '\n' || c == '\r' || c == '\0')
                break;
            ++i;
        }
        line.append(start, i);
        m_position += i;
        // The line runs past this block: its start is kept and the loop goes on with the next one.
        if (i == available)
            continue;
        const char terminator = start[i];
        ++m_position;
        // fill() loads the next block when CR was the last byte of this one, so an LF opening that
        // block doesn't yield an extra empty line.
        if (terminator == '\r' && fill() && m_buffer[m_position] == '\n')
            ++m_position;
        return true;
    }
    return true;
}

bool LineReader::readLine(Text& line)
{
    const bool gotBytes = readBytes(m_bytes);
    line.resize(m_bytes.size());
    for (std::size_t i = 0; i < m_bytes.size(); ++i)
        line[i] = decodeCp1252(static_cast<unsigned char>(m_bytes[i]));
    return gotBytes;
}

} // namespace tessarine::convert
