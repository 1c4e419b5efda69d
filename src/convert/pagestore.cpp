#include "convert/pagestore.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/paths.h"
#include "base/scan.h"
#include "convert/pageformat.h"
#include "convert/tables.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {

namespace {

namespace fs = std::filesystem;

using LineSink = std::function<void(TextView)>;

constexpr char16_t kTempExtension[] = u".htmltemp";
constexpr std::size_t kNoRecord = SIZE_MAX;
constexpr std::uint64_t kAnySize = UINT64_MAX;
// The page markers as page bytes (each character encodes to one byte of its own).
const std::string kStartMarkerBytes = encodeCp1252(page::StartDataMarker);
const std::string kEndMarkerBytes = encodeCp1252(page::EndDataMarker);
const std::string kButtonMarkerBytes = encodeCp1252(page::ButtonMarker);

// A page's file left open, for reading and writing, by the main pass; closed when dropped.
class OpenPageFile {
public:
    OpenPageFile() = default;
    explicit OpenPageFile(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~OpenPageFile() { close(); }
    OpenPageFile(const OpenPageFile&) = delete;
    OpenPageFile& operator=(const OpenPageFile&) = delete;
    OpenPageFile(OpenPageFile&& other) noexcept
        : m_descriptor(other.release())
    {
    }
    OpenPageFile& operator=(OpenPageFile&& other) noexcept
    {
        if (this != &other) {
            close();
            m_descriptor = other.release();
        }
        return *this;
    }

    // The descriptor, which the caller then closes; -1 when none is held.
    int release()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }
    void close()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor = -1;
};

} // namespace

struct PageStore::Record {
    // Set when the page was written whole and its button lines were kept: then `size` is its size
    // and `buttonLines` every line of it that holds a button marker, in page order, each as written
    // (Windows-1252, ended by CR LF).
    bool buttonLinesKept = false;
    std::uint64_t size = 0;
    std::string buttonLines;
    // With the kept lines, as long as open descriptors are to spare: the page's file.
    OpenPageFile file;
};

namespace {

using Record = PageStore::Record;

// Decides, line by line through a page, where its anchor lines go: before the body line (counted
// from the start-of-data marker on, the end-of-data marker included) that an entry names.
class AnchorPlacer {
public:
    explicit AnchorPlacer(const std::vector<std::int32_t>& anchorLines)
        : m_anchorLines(anchorLines)
    {
    }

    // True, with the anchor line in `anchor`, when one goes before the next line of the page; the
    // caller tells whether that line is the start-of-data or the end-of-data marker.
    bool anchorBefore(bool isStartMarker, bool isEndMarker, Text& anchor)
    {
        if (m_part != Part::Body) {
            if (m_part == Part::Header && isStartMarker)
                m_part = Part::Body;
            return false;
        }
        ++m_bodyLine;
        if (isEndMarker)
            m_part = Part::Footer;
        // Entries below 1 name no line; passing them keeps the later ones reachable.
        while (m_nextAnchor < m_anchorLines.size() && m_anchorLines[m_nextAnchor] < m_bodyLine)
            ++m_nextAnchor;
        if (m_nextAnchor == m_anchorLines.size() || m_anchorLines[m_nextAnchor] != m_bodyLine)
            return false;
        while (m_nextAnchor < m_anchorLines.size() && m_anchorLines[m_nextAnchor] == m_bodyLine)
            ++m_nextAnchor;
        anchor = u"<a name=\"" + decimal(m_bodyLine) + u"\"></a>";
        return true;
    }

private:
    enum class Part { Header, Body, Footer };

    const std::vector<std::int32_t>& m_anchorLines;
    Part m_part = Part::Header;
    std::int64_t m_bodyLine = 0;
    std::size_t m_nextAnchor = 0;
};

// Writes a page again with its anchor lines into "NNNN.htmltemp", then renames that over the page.
// The page itself is never moved aside, so a copy that fails leaves it as the first pass wrote it.
class AnchoredCopy {
public:
    AnchoredCopy(Text tempPath, const std::vector<std::int32_t>& anchorLines)
        : m_tempPath(std::move(tempPath))
        , m_placer(anchorLines)
    {
        m_file.open(toPath(m_tempPath));
    }

    void copyLine(TextView line)
    {
        if (m_placer.anchorBefore(line == page::StartDataMarker, line == page::EndDataMarker, m_anchor))
            m_file.writeLine(m_anchor);
        m_file.writeLine(line);
    }

    // The copy only adds lines and CR LF endings, so it is never shorter than the page: a shorter
    // copy means the read stopped early (the reader takes a read error for the end of the file), and
    // the page is left as it is without a failure. A copy that cannot be written or put in the
    // page's place is one.
    std::optional<Error> replacePage(const Text& pagePath, std::int64_t pageSize)
    {
        std::optional<Error> failure;
        const bool written = m_file.close();
        if (!written)
            failure = m_file.failure();
        const bool complete = written && fileSize(m_tempPath) >= pageSize;
        std::error_code error;
        if (complete) {
            fs::rename(toPath(m_tempPath), toPath(pagePath), error);
            if (error)
                failure = Error { ErrorCode::CannotWrite, error.message(), toPath(pagePath) };
        }
        if (!complete || error)
            fs::remove(toPath(m_tempPath), error);
        return failure;
    }

private:
    Text m_tempPath;
    AnchorPlacer m_placer;
    LineWriter m_file;
    Text m_anchor;
};

// Reads from the file's start, wherever the descriptor stands (a page left open is at its end).
bool readWhole(int descriptor, std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count
            = ::pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    const bool whole = done == bytes.size();
    bytes.resize(done);
    return whole;
}

// 0 when every byte was written, else the error number (EIO for a write that wrote nothing).
int writeWhole(int descriptor, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += count;
    }
    return 0;
}

// The sizes up to which a page is read whole: `deferAbove` (larger regular files are left for a
// rewrite that takes any size) and `largestInPlace` (larger ones go the line-by-line way).
struct WholeReadLimits {
    std::uint64_t deferAbove = kAnySize;
    std::uint64_t largestInPlace = 0;
};

enum class WholePage { CannotOpen, TooLarge, Deferred, Read };

// Opens a page and reads it whole into `bytes`, leaving `descriptor` open. A page that is no regular
// file or is larger than the limits is not read (and its descriptor closed). `complete` is false when
// a read error ended the page early, as it would for the line reader. `written`, when given, is what
// the main pass kept of the page: a regular file of its size, which need not be asked about, and
// maybe left open (for reading and writing), which is then taken instead of opening it again.
WholePage readWholePage(const Text& pagePath, int flags, WholeReadLimits limits, Record* written,
                        int& descriptor, std::string& bytes, bool& complete)
{
    if (written != nullptr && written->size > std::min(limits.deferAbove, limits.largestInPlace))
        return written->size > limits.deferAbove ? WholePage::Deferred : WholePage::TooLarge;
    descriptor = written != nullptr ? written->file.release() : -1;
    if (descriptor < 0)
        descriptor = ::open(toPath(pagePath).c_str(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return WholePage::CannotOpen;
    std::uint64_t size = 0;
    if (written != nullptr) {
        size = written->size;
    } else {
        struct stat status { };
        const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
        size = static_cast<std::uint64_t>(status.st_size);
        if (!regular || size > limits.deferAbove || size > limits.largestInPlace) {
            ::close(descriptor);
            descriptor = -1;
            return regular && size > limits.deferAbove ? WholePage::Deferred : WholePage::TooLarge;
        }
    }
    bytes.assign(static_cast<std::size_t>(size), '\0');
    complete = readWhole(descriptor, bytes);
    return WholePage::Read;
}

// How a page was worked through in memory: done, left for the line-by-line way, or left alone as
// larger than the caller takes.
enum class InMemory { Done, NotThisWay, Deferred };

// Anchors a page without a second file: the lines before the first anchor stay where they are, and
// the rest is written again, anchors included. The part that lies beyond the old end goes first, so
// a full disk leaves the page as it was (cut back to its old size); the rest then only overwrites
// bytes the page already had.
// `buttonLine`, when given, is handed the lines that hold a button. Anchors that cannot be written
// set `failure`.
InMemory anchorInPlace(const Text& pagePath, const std::vector<std::int32_t>& anchorLines,
                       WholeReadLimits limits, Record* written, const LineSink* buttonLine,
                       std::optional<Error>& failure)
{
    int descriptor = -1;
    std::string bytes;
    // A page that was not read whole (a read error ends it there, as for the line reader) is scanned
    // as far as it was read and left as it is.
    bool whole = false;
    const WholePage read = readWholePage(pagePath, O_RDWR, limits, written, descriptor, bytes, whole);
    if (read != WholePage::Read)
        return read == WholePage::Deferred ? InMemory::Deferred : InMemory::NotThisWay;

    // Decoding a byte and encoding it again gives the byte back, so lines are compared and copied as
    // bytes; only those holding a button are decoded.
    AnchorPlacer placer(anchorLines);
    std::string tail;
    std::size_t tailStart = bytes.size();
    bool tailStarted = false;
    Text line;
    Text anchor;
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t lineStart = position;
        const std::string_view raw = takeLine(std::string_view(bytes), position);
        if (placer.anchorBefore(raw == kStartMarkerBytes, raw == kEndMarkerBytes, anchor)) {
            if (!tailStarted) {
                tailStarted = true;
                tailStart = lineStart;
                tail.reserve(bytes.size() - lineStart + 64 * anchorLines.size());
            }
            appendCp1252(tail, anchor);
            tail += "\r\n";
        }
        if (tailStarted) {
            tail += raw;
            tail += "\r\n";
        }
        if (buttonLine != nullptr && raw.find(kButtonMarkerBytes) != std::string_view::npos) {
            line.resize(raw.size());
            scan::decodeBytes(raw.data(), raw.size(), line.data(), cp1252::kDecode.data());
            (*buttonLine)(line);
        }
    }

    if (whole && tailStarted) {
        const std::size_t oldTail = bytes.size() - tailStart;
        const std::string_view newTail(tail);
        int errorNumber = writeWhole(descriptor, newTail.substr(oldTail), static_cast<off_t>(bytes.size()));
        if (errorNumber == 0)
            errorNumber = writeWhole(descriptor, newTail.substr(0, oldTail), static_cast<off_t>(tailStart));
        else
            static_cast<void>(::ftruncate(descriptor, static_cast<off_t>(bytes.size())));
        if (errorNumber != 0)
            failure = Error { ErrorCode::CannotWrite, systemErrorText(errorNumber), toPath(pagePath) };
    }
    ::close(descriptor);
    return InMemory::Done;
}

// Hands `buttonLine` the lines of `bytes` (a page, or lines of one) that hold a button marker,
// decoded; the marker encodes byte for byte.
void listButtonLines(std::string_view bytes, const LineSink& buttonLine)
{
    const std::string_view marker = kButtonMarkerBytes;
    Text line;
    std::size_t from = 0;
    for (std::size_t at = bytes.find(marker, from); at != std::string_view::npos;
         at = bytes.find(marker, from)) {
        const std::string_view raw = lineHolding(bytes, at, from);
        line.resize(raw.size());
        scan::decodeBytes(raw.data(), raw.size(), line.data(), cp1252::kDecode.data());
        buttonLine(line);
        from = static_cast<std::size_t>(raw.data() - bytes.data()) + raw.size();
    }
}

// Lists the button lines of a page without anchors, read whole.
InMemory listInMemory(const Text& pagePath, WholeReadLimits limits, const LineSink& buttonLine)
{
    int descriptor = -1;
    std::string bytes;
    bool whole = false;
    switch (readWholePage(pagePath, O_RDONLY, limits, nullptr, descriptor, bytes, whole)) {
    case WholePage::CannotOpen:
        // A page that cannot be read has no lines.
        return InMemory::Done;
    case WholePage::TooLarge:
        return InMemory::NotThisWay;
    case WholePage::Deferred:
        return InMemory::Deferred;
    case WholePage::Read:
        break;
    }
    ::close(descriptor);
    listButtonLines(bytes, buttonLine);
    return InMemory::Done;
}

// The line-by-line way, for pages too large to be held whole: anchors through the copy `tempPath`
// and hands `buttonLine`, when given, the lines that hold a button. A copy that cannot be written
// sets `failure`.
void copyAndList(const Text& pagePath, const Text& tempPath, const std::vector<std::int32_t>& anchorLines,
                 const LineSink* buttonLine, std::optional<Error>& failure)
{
    LineReader page;
    // A page that cannot be read has nothing to anchor or list; it stays as it is.
    if (!page.open(toPath(pagePath)))
        return;
    std::optional<AnchoredCopy> copy;
    std::int64_t pageSize = 0;
    if (!anchorLines.empty()) {
        pageSize = fileSize(pagePath);
        copy.emplace(tempPath, anchorLines);
    }

    Text line;
    while (!page.atEnd()) {
        page.readLine(line);
        if (copy)
            copy->copyLine(line);
        if (buttonLine != nullptr && contains(line, page::ButtonMarker))
            (*buttonLine)(line);
    }
    page.close();
    if (copy)
        failure = copy->replacePage(pagePath, pageSize);
}

} // namespace

PageBudgets PageBudgets::forThisProcess()
{
    PageBudgets budgets;
    constexpr rlim_t kReserve = 256;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur <= kReserve)
        return budgets;
    const rlim_t spare
        = limit.rlim_cur == RLIM_INFINITY ? capacity::MaxPages : (limit.rlim_cur - kReserve) / 2;
    budgets.openFiles = static_cast<std::size_t>(std::min<rlim_t>(spare, capacity::MaxPages));
    return budgets;
}

PageStore::PageStore(Text pageSetFolder, PageBudgets budgets)
    : m_folder(std::move(pageSetFolder))
    , m_budgets(budgets)
    , m_openFilesLeft(budgets.openFiles)
{
}

PageStore::~PageStore() = default;

void PageStore::recordPage(Text fileName, LineWriter& page)
{
    const std::size_t number = page::pageNumberOf(fileName);
    if (number == 0) {
        m_otherNames.push_back(std::move(fileName));
    } else {
        if (number >= m_recordByNumber.size())
            m_recordByNumber.resize(number + 1, kNoRecord);
        m_recordByNumber[number] = m_records.size();
    }
    m_records.emplace_back();
    page.keepLinesHolding(kButtonMarkerBytes);
}

// A page whose lines were kept and that was written whole keeps its button lines, as long as the
// budget lasts, and its file stays open as long as descriptors are to spare: the rewrite then reads
// and anchors it without looking its name up again.
void PageStore::closePage(LineWriter& page)
{
    const std::uint64_t size = page.bytesWritten();
    std::string lines;
    const bool kept = page.takeKeptLines(lines) && m_keptBytes + lines.size() <= m_budgets.keptBytes;
    int descriptor = -1;
    const bool closedWell = kept && m_openFilesLeft > 0 ? page.closeKeepingOpen(descriptor) : page.close();
    OpenPageFile file(descriptor);
    if (!kept || !closedWell)
        return;
    m_keptBytes += lines.size();
    Record& record = m_records.back();
    record.buttonLinesKept = true;
    record.size = size;
    record.buttonLines = std::move(lines);
    if (descriptor >= 0) {
        record.file = std::move(file);
        --m_openFilesLeft;
    }
}

bool PageStore::readsBack(TextView fileName) const
{
    const std::size_t number = page::pageNumberOf(fileName);
    if (number != 0)
        return number < m_recordByNumber.size() && m_recordByNumber[number] != kNoRecord;
    return std::find(m_otherNames.begin(), m_otherNames.end(), fileName) != m_otherNames.end();
}

PageStore::Record* PageStore::recordOf(std::int32_t number)
{
    if (number <= 0 || static_cast<std::size_t>(number) >= m_recordByNumber.size())
        return nullptr;
    const std::size_t index = m_recordByNumber[static_cast<std::size_t>(number)];
    return index == kNoRecord ? nullptr : &m_records[index];
}

// The folder holds every page: names are looked at as the bytes they are, only those ending so are
// made into paths. The extension is ASCII, which no other byte of a name decodes to.
void PageStore::prepareRewrites() const
{
    const std::string extension = toUtf8(kTempExtension);
    const fs::path folderPath = toPath(m_folder);
    DIR* const directory = ::opendir(folderPath.c_str());
    if (directory == nullptr)
        return;
    std::vector<fs::path> stale;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() >= extension.size() && name.substr(name.size() - extension.size()) == extension)
            stale.push_back(folderPath / std::string(name));
    }
    ::closedir(directory);
    for (const fs::path& path : stale) {
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(path, error)))
            fs::remove(path, error);
    }
}

PageStore::Rewrite PageStore::rewrite(std::int32_t number, const std::vector<std::int32_t>& anchorLines,
                                      const LineSink& buttonLine, PageSizes sizes)
{
    const WholeReadLimits limits { sizes == PageSizes::Any ? kAnySize : m_budgets.largestHeldAhead,
                                   m_budgets.largestInPlace };
    const Text pagePath = m_folder + u'/' + page::pageFileName(number);
    Record* const written = recordOf(number);
    // A page whose button lines were kept is read again only for its anchors.
    Record* const kept = written != nullptr && written->buttonLinesKept ? written : nullptr;
    if (kept != nullptr && kept->size > limits.deferAbove)
        return { false, std::nullopt };
    Rewrite done;
    const LineSink* const pageLines = kept != nullptr ? nullptr : &buttonLine;
    if (!anchorLines.empty() || kept == nullptr) {
        const InMemory inMemory = anchorLines.empty()
            ? listInMemory(pagePath, limits, buttonLine)
            : anchorInPlace(pagePath, anchorLines, limits, kept, pageLines, done.failure);
        if (inMemory == InMemory::Deferred)
            return { false, std::nullopt };
        if (inMemory == InMemory::NotThisWay)
            copyAndList(pagePath, m_folder + u'/' + fourDigits(number) + kTempExtension, anchorLines,
                        pageLines, done.failure);
    }
    if (kept != nullptr)
        listButtonLines(kept->buttonLines, buttonLine);
    // The page is done with: a file left open and not needed (a page without anchors, or one
    // anchored another way) is closed, and the kept lines' memory is given back (a move-assigned
    // empty string would keep it).
    if (written != nullptr) {
        written->buttonLinesKept = false;
        std::string().swap(written->buttonLines);
        written->file.close();
    }
    return done;
}

} // namespace tessarine::convert
