/*
 * Gathers output in m_buffer and writes it in blocks once 65536 bytes are reached; close() writes
 * the remainder. writeLine() encodes its text, while the byte methods append theirs as given. A
 * failed write is only noted in m_failed, so callers learn of it from close().
 */
#include "linewriter.h"

#include "cp1252.h"

namespace tessarine::convert {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}

bool LineWriter::open(const std::filesystem::path& path)
{
    close();
    // Must follow close(), which may set the flag for the previous file.
    m_failed = false;
    m_file = std::fopen(path.c_str(), "wb");
    // The writer gathers whole blocks itself: a stream buffer would only copy them once more (and
    // cost an allocation and a stat per file).
    if (m_file != nullptr)
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    return m_file != nullptr;
}

bool LineWriter::close()
{
    if (m_file == nullptr)
        return false;
    if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

void LineWriter::flushIfFull()
{
    if (m_buffer.size() < kFlushSize)
        return;
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_failed = true;
    // Emptied after a failed write too, so the buffer cannot keep growing.
    m_buffer.clear();
}

void LineWriter::writeLine(TextView line)
{
    if (!isOpen())
        return;
    appendCp1252(m_buffer, line);
    m_buffer.append("\r\n");
    flushIfFull();
}

void LineWriter::writeBytes(std::string_view bytes)
{
    if (!isOpen())
        return;
    m_buffer.append(bytes);
    flushIfFull();
}

void LineWriter::writeBytesLine(std::string_view bytes)
{
    if (!isOpen())
        return;
    m_buffer.append(bytes);
    m_buffer.append("\r\n");
    flushIfFull();
}

} // namespace tessarine::convert
