#include "convert/resolution.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/orderedwork.h"
#include "base/paths.h"
#include "base/scan.h"
#include "convert/pageformat.h"
#include "convert/passbudgets.h"
#include "convert/runcontext.h"
#include "convert/warnings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace tessarine::convert {

namespace {

namespace fs = std::filesystem;

constexpr TextView kLocationHref = u"window.location.href"sv;
// The target starts after "window.location.href='".
constexpr std::size_t kTargetOffset = 22;
constexpr std::size_t kLongestIgnoredPiece = 20;
constexpr char16_t kTempExtension[] = u".htmltemp";
// The page markers as page bytes (each character encodes to one byte of its own).
const std::string kStartMarkerBytes = encodeCp1252(page::StartDataMarker);
const std::string kEndMarkerBytes = encodeCp1252(page::EndDataMarker);
const std::string kButtonMarkerBytes = encodeCp1252(page::ButtonMarker);

// The number of a page's file name "NNNN.html" (four digits), or 0 for any other name; every page
// is named so (page::pageFileName), and no page is numbered 0.
std::size_t pageNumberOf(TextView name)
{
    constexpr TextView kExtension = u".html"sv;
    constexpr std::size_t kDigits = 4;
    if (name.size() != kDigits + kExtension.size() || name.substr(kDigits) != kExtension)
        return 0;
    std::size_t number = 0;
    for (std::size_t i = 0; i < kDigits; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return 0;
        number = number * 10 + static_cast<std::size_t>(name[i] - u'0');
    }
    return number;
}

// Row indices of ButtonRefList by the number of the page their field 1 names, in row order. Built
// once, so each page finds its rows without a walk over the whole list: a guide of 9999 pages and
// 50000 rows would otherwise make half a billion comparisons. Rows naming no page of the PageSet are
// left out, as no page would take them.
using RowsByPage = std::vector<std::vector<std::size_t>>;

RowsByPage groupRowsByPage(const std::vector<Text>& rows, std::size_t pageCount)
{
    RowsByPage groups(pageCount + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t number = pageNumberOf(fieldAt(rows[i], u'|', 0));
        if (number != 0 && number <= pageCount)
            groups[number].push_back(i);
    }
    return groups;
}

// The AnchorLineList of page `pageNumber`, sorted. The rows taken are emptied; rows beyond the
// list's capacity are refused and stay, and `full` tells so.
std::vector<std::int32_t> takeAnchorLines(GuideState& guide, const RowsByPage& rowsByPage,
                                          std::size_t pageNumber, bool& full)
{
    std::vector<std::int32_t> anchorLines;
    full = false;
    if (pageNumber >= rowsByPage.size())
        return anchorLines;
    const auto slots = static_cast<std::size_t>(capacity::AnchorLineList) + 1;
    for (const std::size_t row : rowsByPage[pageNumber]) {
        if (anchorLines.size() == slots) {
            full = true;
            break;
        }
        Text& reference = guide.ButtonRefList[row];
        anchorLines.push_back(numericValue32(fieldAt(reference, u'|', 1)));
        reference.clear();
    }
    std::sort(anchorLines.begin(), anchorLines.end());
    return anchorLines;
}

// What the scan of one page found, in page order: the index lines, and the buttons whose
// target page cannot be read (target and line).
struct PageScan {
    std::vector<Text> indexLines;
    std::vector<std::pair<Text, Text>> unreadableTargets;
    // Set for a page too large to keep what its scan finds: it is scanned again where it is reported.
    bool deferred = false;
    // The page's anchors could not be written; kept when the findings are cleared, which a deferred
    // page's scan does line by line.
    std::optional<Error> failure;

    void clear()
    {
        indexLines.clear();
        unreadableTargets.clear();
        deferred = false;
    }
};

// Pages of the PageSet folder found readable, shared by the scanners of both threads. Pages are not
// deleted during the pass, so a page found readable once stays so.
class ReadablePages {
public:
    // `written` are pages known to read back, which are not asked about again.
    ReadablePages(const Text& pageSetFolder, const std::vector<WrittenPage>& written)
        : m_pageSetFolder(pageSetFolder)
    {
        for (const WrittenPage& page : written) {
            const std::size_t number = pageNumberOf(page.fileName);
            if (number == 0) {
                m_pages.insert(page.fileName);
                continue;
            }
            if (number >= m_written.size())
                m_written.resize(number + 1);
            m_written[number] = true;
        }
    }

    bool contains(TextView target)
    {
        // Most targets are pages the main pass wrote, known by their numbers without the lock.
        const std::size_t number = pageNumberOf(target);
        if (number != 0 && number < m_written.size() && m_written[number])
            return true;
        // A name with a slash does not name a file in the PageSet folder.
        if (convert::contains(target, u'/'))
            return false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_pages.find(target) != m_pages.end())
                return true;
        }
        // A regular file (only those are opened: a FIFO or a device of that name is not read) that
        // opens for reading.
        const fs::path path = toPath(m_pageSetFolder + u'/' + Text(target));
        struct stat status { };
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        const std::lock_guard lock(m_mutex);
        m_pages.emplace(target);
        return true;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(TextView text) const { return std::hash<TextView> {}(text); }
    };

    const Text& m_pageSetFolder;
    // By number, the pages written that read back; read only once made.
    std::vector<bool> m_written;
    std::mutex m_mutex;
    std::unordered_set<Text, Hash, std::equal_to<>> m_pages;
};

// Tests the target of every button and keeps every button piece for the index.
class ButtonScanner {
public:
    explicit ButtonScanner(ReadablePages& readablePages)
        : m_readablePages(readablePages)
    {
    }

    // `lineScanned`, when given, is called after each line with what the line held.
    void scanInto(PageScan& scan, std::function<void(PageScan&)> lineScanned = {})
    {
        m_scan = &scan;
        m_lineScanned = std::move(lineScanned);
    }

    void scanLine(TextView line)
    {
        const TextView marker = page::ButtonMarker;
        std::size_t at = findPart(line, marker);
        while (at != TextView::npos) {
            const std::size_t start = at + marker.size();
            const std::size_t next = findPart(line, marker, start);
            scanPiece(line.substr(start, next == TextView::npos ? TextView::npos : next - start), line);
            at = next;
        }
        if (m_lineScanned)
            m_lineScanned(*m_scan);
    }

private:
    void scanPiece(TextView piece, TextView line)
    {
        const TextView cut = fieldAt(piece, u'>', 0);
        if (cut.size() <= kLongestIgnoredPiece)
            return;
        const std::size_t href = findPart(cut, kLocationHref);
        if (href != TextView::npos) {
            const TextView target = fieldAt(fieldAt(textFrom(cut, href + kTargetOffset), u'\'', 0), u'#', 0);
            if (contains(target, u".html"sv) && !m_readablePages.contains(target))
                m_scan->unreadableTargets.emplace_back(Text(target), Text(line));
        }
        Text& indexLine = m_scan->indexLines.emplace_back(cut);
        indexLine += u'>';
    }

    ReadablePages& m_readablePages;
    PageScan* m_scan = nullptr;
    std::function<void(PageScan&)> m_lineScanned;
};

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

enum class WholePage { CannotOpen, TooLarge, Deferred, Read };

// Opens a page and reads it whole into `bytes`, leaving `descriptor` open. A page that is no regular
// file or is larger than kLargestPageInPlace is not read (and its descriptor closed), nor is a
// regular one larger than `deferAbove`. `complete` is false when a read error ended the page early,
// as it would for the line reader. `written`, when given, is what the main pass knows of the page:
// a regular file of its size, which need not be asked about, and maybe left open (for reading and
// writing), which is then taken instead of opening it again.
WholePage readWholePage(const Text& pagePath, int flags, std::uint64_t deferAbove, WrittenPage* written,
                        int& descriptor, std::string& bytes, bool& complete)
{
    if (written != nullptr
        && written->size > std::min<std::uint64_t>(deferAbove, budget::kLargestPageInPlace))
        return written->size > deferAbove ? WholePage::Deferred : WholePage::TooLarge;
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
        if (!regular || size > deferAbove || size > budget::kLargestPageInPlace) {
            ::close(descriptor);
            descriptor = -1;
            return regular && size > deferAbove ? WholePage::Deferred : WholePage::TooLarge;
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
// `scanner`, when given, is handed the lines that hold a button. Anchors that cannot be written set
// `failure`.
InMemory anchorInPlace(const Text& pagePath, const std::vector<std::int32_t>& anchorLines,
                       std::uint64_t deferAbove, WrittenPage* written, ButtonScanner* scanner,
                       std::optional<Error>& failure)
{
    int descriptor = -1;
    std::string bytes;
    // A page that was not read whole (a read error ends it there, as for the line reader) is scanned
    // as far as it was read and left as it is.
    bool whole = false;
    const WholePage read = readWholePage(pagePath, O_RDWR, deferAbove, written, descriptor, bytes, whole);
    if (read != WholePage::Read)
        return read == WholePage::Deferred ? InMemory::Deferred : InMemory::NotThisWay;

    // Decoding a byte and encoding it again gives the byte back, so lines are compared and copied as
    // bytes; only those holding a button are decoded, for the scanner.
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
        if (scanner != nullptr && raw.find(kButtonMarkerBytes) != std::string_view::npos) {
            line.resize(raw.size());
            scan::decodeBytes(raw.data(), raw.size(), line.data(), cp1252::kDecode.data());
            scanner->scanLine(line);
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

// Hands the scanner the lines of `bytes` (a page, or lines of one) that hold a button marker,
// decoded; the marker encodes byte for byte.
void scanButtonLines(std::string_view bytes, ButtonScanner& scanner)
{
    const std::string_view marker = kButtonMarkerBytes;
    Text line;
    std::size_t from = 0;
    for (std::size_t at = bytes.find(marker, from); at != std::string_view::npos;
         at = bytes.find(marker, from)) {
        const std::string_view raw = lineHolding(bytes, at, from);
        line.resize(raw.size());
        scan::decodeBytes(raw.data(), raw.size(), line.data(), cp1252::kDecode.data());
        scanner.scanLine(line);
        from = static_cast<std::size_t>(raw.data() - bytes.data()) + raw.size();
    }
}

// Scans a page without anchors, read whole.
InMemory scanInMemory(const Text& pagePath, std::uint64_t deferAbove, ButtonScanner& scanner)
{
    int descriptor = -1;
    std::string bytes;
    bool whole = false;
    switch (readWholePage(pagePath, O_RDONLY, deferAbove, nullptr, descriptor, bytes, whole)) {
    case WholePage::CannotOpen:
        // A page that cannot be read has nothing to scan.
        return InMemory::Done;
    case WholePage::TooLarge:
        return InMemory::NotThisWay;
    case WholePage::Deferred:
        return InMemory::Deferred;
    case WholePage::Read:
        break;
    }
    ::close(descriptor);
    scanButtonLines(bytes, scanner);
    return InMemory::Done;
}

// The line-by-line way, for pages too large to be held whole: anchors through a copy and hands the
// scanner, when given, every line. A copy that cannot be written sets `failure`.
void copyAndScan(const GuideState& guide, std::int32_t pageNumber, const Text& pagePath,
                 const std::vector<std::int32_t>& anchorLines, ButtonScanner* scanner,
                 std::optional<Error>& failure)
{
    LineReader page;
    // A page that cannot be read has nothing to anchor or scan; it stays as it is.
    if (!page.open(toPath(pagePath)))
        return;
    std::optional<AnchoredCopy> copy;
    std::int64_t pageSize = 0;
    if (!anchorLines.empty()) {
        pageSize = fileSize(pagePath);
        copy.emplace(guide.pageSetFolder + u'/' + fourDigits(pageNumber) + kTempExtension, anchorLines);
    }

    Text line;
    while (!page.atEnd()) {
        page.readLine(line);
        if (copy)
            copy->copyLine(line);
        if (scanner != nullptr)
            scanner->scanLine(line);
    }
    page.close();
    if (copy)
        failure = copy->replacePage(pagePath, pageSize);
}

constexpr std::uint64_t kNoPageDeferred = UINT64_MAX;

// Anchors and scans a page; false, with nothing done, when it is a regular file larger than
// `deferAbove`. `written` is what the main pass knows of the page, if anything. Anchors that cannot
// be written set `failure`.
bool resolvePage(const GuideState& guide, std::int32_t pageNumber,
                 const std::vector<std::int32_t>& anchorLines, WrittenPage* written, ButtonScanner& scanner,
                 std::optional<Error>& failure, std::uint64_t deferAbove = kNoPageDeferred)
{
    const Text pagePath = guide.pageSetFolder + u'/' + page::pageFileName(pageNumber);
    // A page whose button lines were kept is read again only for its anchors.
    WrittenPage* const kept = written != nullptr && written->buttonLinesKept ? written : nullptr;
    if (kept != nullptr && kept->size > deferAbove)
        return false;
    ButtonScanner* const pageScanner = kept != nullptr ? nullptr : &scanner;
    if (!anchorLines.empty() || kept == nullptr) {
        const InMemory inMemory = anchorLines.empty()
            ? scanInMemory(pagePath, deferAbove, scanner)
            : anchorInPlace(pagePath, anchorLines, deferAbove, kept, pageScanner, failure);
        if (inMemory == InMemory::Deferred)
            return false;
        if (inMemory == InMemory::NotThisWay)
            copyAndScan(guide, pageNumber, pagePath, anchorLines, pageScanner, failure);
    }
    if (kept != nullptr) {
        scanButtonLines(kept->buttonLines, scanner);
        // Left open and not needed: a page without anchors, or one anchored another way.
        kept->file.close();
    }
    return true;
}

// A ".htmltemp" file left by an interrupted earlier run is garbage: its page has been written anew.
// Removing it first also keeps the copy from writing through a link of that name.
void removeStaleTempFiles(const Text& folder)
{
    // The folder holds every page: names are looked at as the bytes they are, only those ending so
    // are made into paths. The extension is ASCII, which no other byte of a name decodes to.
    const std::string extension = toUtf8(kTempExtension);
    const fs::path folderPath = toPath(folder);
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

} // namespace

std::optional<Error> runResolutionPass(RunContext& run, const std::function<void(Text)>& listLine)
{
    GuideState& guide = run.guide;
    removeStaleTempFiles(guide.pageSetFolder);
    const auto pageCount = static_cast<std::size_t>(std::max(guide.PageCount, 0));
    RowsByPage rowsByPage;
    if (guide.LineRefsPresent)
        rowsByPage = groupRowsByPage(guide.ButtonRefList, pageCount);

    std::vector<std::vector<std::int32_t>> anchorLines(pageCount);
    std::vector<bool> anchorListFull(pageCount);
    for (std::size_t i = 0; i < pageCount; ++i) {
        bool full = false;
        anchorLines[i] = takeAnchorLines(guide, rowsByPage, i + 1, full);
        anchorListFull[i] = full;
    }

    // What the main pass knows of each page, by page number (the last record of a number counts).
    std::vector<WrittenPage*> written(pageCount, nullptr);
    for (WrittenPage& page : guide.pagesWritten) {
        const std::size_t number = pageNumberOf(page.fileName);
        if (number != 0 && number <= pageCount)
            written[number - 1] = &page;
    }

    // Pages are anchored and scanned on two threads, each page on its own; what a scan finds goes to
    // the index and the warnings here, in page order, as one thread would have given it.
    const auto resolve = [&](std::size_t i, ButtonScanner& scanner, PageScan& scan) {
        scan.clear();
        scan.failure.reset();
        scanner.scanInto(scan);
        scan.deferred = !resolvePage(guide, static_cast<std::int32_t>(i) + 1, anchorLines[i], written[i],
                                     scanner, scan.failure, budget::kLargestPageScannedAhead);
    };
    const auto reportFindings = [&](PageScan& scan) {
        for (const auto& [target, line] : scan.unreadableTargets) {
            run.ui.showMessage(u"Warning!",
                               u"This guide seems to have some severe resolving problems!\n"
                               u"Pages might be skewed!\nCheck warnings!");
            guide.warningList.add(u"Guide have linking problem/skewed in file: '" + target + u" Debug: "
                                  + line);
        }
        for (Text& indexLine : scan.indexLines)
            listLine(std::move(indexLine));
        scan.clear();
    };
    ReadablePages readablePages(guide.pageSetFolder, guide.pagesWritten);
    ButtonScanner largePageScanner(readablePages);
    std::optional<Error> firstFailure;
    const auto report = [&](std::size_t i, PageScan& scan) {
        if (anchorListFull[i])
            noteLimitReached(guide, LimitKind::AnchorLineList);
        if (scan.deferred) {
            largePageScanner.scanInto(scan, reportFindings);
            resolvePage(guide, static_cast<std::int32_t>(i) + 1, anchorLines[i], written[i], largePageScanner,
                        scan.failure);
        }
        if (!firstFailure)
            firstFailure = scan.failure;
        reportFindings(scan);
        // The page's kept lines are done with; the index lines they gave take their place.
        if (written[i] != nullptr)
            std::string().swap(written[i]->buttonLines);
    };
    forEachInOrderOnTwoThreads<PageScan>(
        pageCount, [&] { return ButtonScanner(readablePages); }, resolve, report);
    return firstFailure;
}

} // namespace tessarine::convert
