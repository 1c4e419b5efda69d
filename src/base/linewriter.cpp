#include "base/linewriter.h"

#include "base/cp1252.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
// As a C stream opened with "wb" would create it.
constexpr int kCreateFlags = O_CREAT | O_TRUNC | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;
} // namespace

void LineWriter::closeAndReset()
{
    close();
    m_failed = false;
    m_errorNumber = 0;
    m_bytesWritten = 0;
    m_keptMarker.clear();
    m_keptLines.clear();
    m_keptAll = false;
}

void LineWriter::fail(int errorNumber)
{
    if (m_failed)
        return;
    m_failed = true;
    m_errorNumber = errorNumber;
}

std::optional<Error> LineWriter::failure() const
{
    if (!m_failed)
        return std::nullopt;
    return Error { ErrorCode::CannotWrite,
                   m_errorNumber != 0 ? systemErrorText(m_errorNumber)
                                      : std::string("the data could not be written"),
                   m_path };
}

bool LineWriter::open(const std::filesystem::path& path)
{
    closeAndReset();
    m_path = path;
    m_descriptor = ::open(path.c_str(), O_WRONLY | kCreateFlags, kCreateMode);
    if (!isOpen())
        fail(errno);
    return isOpen();
}

bool LineWriter::openReadingBack(const std::filesystem::path& path, bool& readsBack)
{
    closeAndReset();
    m_path = path;
    // A file that this open creates is a regular file: nothing to ask. One that is there already
    // (or cannot be created this way) is opened as open() would, and asked.
    m_descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kCreateMode);
    readsBack = isOpen();
    if (readsBack)
        return true;
    m_descriptor = ::open(path.c_str(), O_RDWR | kCreateFlags, kCreateMode);
    // A file this program may write but not read is still written.
    if (!isOpen())
        return open(path);
    struct stat status { };
    readsBack = ::fstat(m_descriptor, &status) == 0 && S_ISREG(status.st_mode);
    return true;
}

bool LineWriter::close()
{
    if (!isOpen())
        return false;
    flush();
    if (::close(m_descriptor) != 0)
        fail(errno);
    m_descriptor = -1;
    return !m_failed;
}

bool LineWriter::closeKeepingOpen(int& descriptor)
{
    descriptor = -1;
    if (!isOpen())
        return false;
    flush();
    if (m_failed) {
        close();
        return false;
    }
    descriptor = m_descriptor;
    m_descriptor = -1;
    return true;
}

void LineWriter::flush()
{
    std::string_view rest(m_buffer);
    while (!rest.empty() && !m_failed) {
        const ssize_t count = ::write(m_descriptor, rest.data(), rest.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            fail(count < 0 ? errno : 0);
        else
            rest.remove_prefix(static_cast<std::size_t>(count));
    }
    m_buffer.clear();
}

void LineWriter::keepLinesHolding(std::string_view marker)
{
    m_keptMarker = marker;
    m_keptLines.clear();
    // Page lines are full of '<' and ASCII, so the marker is looked for by its last byte that is
    // not ASCII, if it has one.
    m_keyOffset = marker.empty() ? 0 : marker.size() - 1;
    for (std::size_t i = 0; i < marker.size(); ++i) {
        if (static_cast<unsigned char>(marker[i]) >= 0x80)
            m_keyOffset = i;
    }
    m_keptAll = isOpen() && !marker.empty() && marker.front() == '<';
}

bool LineWriter::takeKeptLines(std::string& lines)
{
    lines.swap(m_keptLines);
    m_keptLines.clear();
    const bool all = m_keptAll && !m_failed;
    m_keptAll = false;
    return all;
}

void LineWriter::keepIfHolding(std::size_t lineStart)
{
    if (!m_keptAll)
        return;
    const std::string_view line = std::string_view(m_buffer).substr(lineStart);
    const char key = m_keptMarker[m_keyOffset];
    std::size_t from = m_keyOffset;
    while (from < line.size()) {
        const void* found = std::memchr(line.data() + from, key, line.size() - from);
        if (found == nullptr)
            return;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        if (line.compare(at - m_keyOffset, m_keptMarker.size(), m_keptMarker) == 0) {
            m_keptLines.append(line);
            return;
        }
        from = at + 1;
    }
}

void LineWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void LineWriter::writeLine(TextView line)
{
    if (!isOpen())
        return;
    const std::size_t start = m_buffer.size();
    appendCp1252(m_buffer, line);
    m_buffer.append("\r\n");
    m_bytesWritten += m_buffer.size() - start;
    keepIfHolding(start);
    flushIfFull();
}

void LineWriter::writeBytes(std::string_view bytes)
{
    if (!isOpen())
        return;
    // Runs of plain lines hold no markup; a run that does leaves the kept lines incomplete rather
    // than being split into lines here.
    if (m_keptAll && std::memchr(bytes.data(), '<', bytes.size()) != nullptr)
        m_keptAll = false;
    m_buffer.append(bytes);
    m_bytesWritten += bytes.size();
    flushIfFull();
}

void LineWriter::writeBytesLine(std::string_view bytes)
{
    if (!isOpen())
        return;
    const std::size_t start = m_buffer.size();
    m_buffer.append(bytes);
    m_buffer.append("\r\n");
    m_bytesWritten += m_buffer.size() - start;
    keepIfHolding(start);
    flushIfFull();
}

} // namespace tessarine::convert
