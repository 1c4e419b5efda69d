/*
 * Keeps a text note of "key=value" lines in a PageSet folder and uses it to decide who owns the
 * folder and whether its pages can be shown again. stampOfRun gathers a run's results,
 * writePageSetStamp stores them, readPageSetStamp loads them, isStampCurrent compares them with
 * the guide and program of today, and restoreGuideState refills the GuideState from them. The
 * choice of folder name needs the source path alone. Guide paths pass through canonicalPath before
 * they are stored or compared, so both sides have the same form. The functions share no state in
 * memory; the file on disk is the link between them.
 */
#include "convert/pagesetstamp.h"

#include "base/paths.h"
#include "convert/guidestate.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tessarine::convert {

namespace fs = std::filesystem;

namespace {

// Both readers compare this whole line. A note that starts differently counts as no note, so its
// folder is then free for any guide.
constexpr std::string_view FirstLine = "Tessarine PageSet 1";
// Beyond this many suffixes the plain name is used again rather than searching on.
constexpr int MaxSuffix = 9999;

Text stampPath(TextView pageSetFolder)
{
    return withTrailingSlash(pageSetFolder) + PageSetStampName;
}

// One value per line: line breaks and backslashes inside a text are escaped. A guide with thousands
// of warnings writes each into the note, so the text is converted once and copied in runs.
void appendEscaped(std::string& out, TextView text)
{
    const std::string utf8 = toUtf8(text);
    // Start of the run not yet copied. For the bytes a, backslash, b the loop copies "a", adds two
    // backslashes and sets this to 2; the append after the loop brings "b". Looking at single
    // bytes is enough, as UTF-8 never uses these three values inside a longer character.
    std::size_t from = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char byte = utf8[at];
        if (byte != '\\' && byte != '\n' && byte != '\r')
            continue;
        out.append(utf8, from, at - from);
        out += byte == '\\' ? "\\\\" : byte == '\n' ? "\\n" : "\\r";
        from = at + 1;
    }
    out.append(utf8, from);
}

Text unescaped(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A lone backslash at the end of the line has nothing to escape and is kept as it is.
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        // Stepping past the escaped byte keeps a doubled backslash from starting a second escape:
        // backslash, backslash, n gives a backslash and the letter n, not a line break.
        const char next = line[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return fromUtf8(out);
}

bool readNumber(std::string_view text, std::int64_t& value)
{
    if (text.empty())
        return false;
    std::size_t used = 0;
    try {
        value = std::stoll(std::string(text), &used);
    } catch (...) {
        return false;
    }
    // stoll stops at the first character that is no digit, so "12x" gives 12 with used at 1 and is
    // refused here. By then value has already been set, so callers must not use it after false.
    // Text without a number, or one out of range, throws and is caught above.
    return used == text.size();
}

std::optional<Text> canonicalPath(TextView path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(toPath(path), error);
    if (error)
        return std::nullopt;
    // Resolves links in the part of the path that exists and keeps the rest, so a missing file
    // still gets a path. If resolving fails, the absolute path is only tidied as text, with "."
    // and ".." removed.
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return fromPath(error ? absolute.lexically_normal() : canonical);
}

// True when the folder is missing or holds no note naming another guide.
bool isFreeFor(TextView folder, TextView ownerPath)
{
    const std::optional<Text> owner = readPageSetOwner(folder);
    return !owner || *owner == ownerPath;
}

} // namespace

std::optional<GuideFileIdentity> identifyGuideFile(TextView path)
{
    std::error_code error;
    const std::optional<Text> canonical = canonicalPath(path);
    if (!canonical)
        return std::nullopt;
    const fs::path file = toPath(*canonical);
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    GuideFileIdentity identity;
    identity.path = *canonical;
    identity.size = fs::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto modified = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    // A raw tick count, good for telling equal from different; it is not a calendar time.
    identity.modified = static_cast<std::int64_t>(modified.time_since_epoch().count());
    return identity;
}

Text converterIdentity()
{
    std::error_code error;
    // On Linux this link names the running executable. When that file has been deleted or replaced
    // meanwhile, the link's text ends in " (deleted)", no such file is found, and the result is
    // empty.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::optional<GuideFileIdentity> identity = identifyGuideFile(fromPath(executable));
    if (!identity)
        return {};
    return identity->path + u'|' + decimal(static_cast<std::int64_t>(identity->size)) + u'|'
        + decimal(identity->modified);
}

std::optional<Text> readPageSetOwner(TextView pageSetFolder)
{
    std::ifstream file(toPath(stampPath(pageSetFolder)), std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line != FirstLine)
        return std::nullopt;
    while (std::getline(file, line)) {
        // Stops at the first source line, which the writer puts right below the first line. Damage
        // further down is not noticed here, so such a note still claims its folder although
        // readPageSetStamp refuses it.
        if (line.rfind("source=", 0) == 0)
            return unescaped(std::string_view(line).substr(7));
    }
    return std::nullopt;
}

std::optional<PageSetStamp> readPageSetStamp(TextView pageSetFolder)
{
    std::ifstream file(toPath(stampPath(pageSetFolder)), std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line != FirstLine)
        return std::nullopt;
    PageSetStamp stamp;
    bool hasSource = false;
    while (std::getline(file, line)) {
        // The first '=' splits the line, so a value may hold more of them. A line without one,
        // even an empty line, makes the whole note unreadable.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        const std::string_view key = std::string_view(line).substr(0, equals);
        const std::string_view value = std::string_view(line).substr(equals + 1);
        std::int64_t number = 0;
        // The range is checked on 64 bits before the callers narrow the number to 32, so a
        // pageCount of 4294967297 is refused instead of turning into 1.
        const auto numberFits = [&](std::int64_t low, std::int64_t high) {
            return readNumber(value, number) && number >= low && number <= high;
        };
        if (key == "source") {
            stamp.source.path = unescaped(value);
            hasSource = true;
        } else if (key == "size") {
            if (!numberFits(0, INT64_MAX))
                return std::nullopt;
            stamp.source.size = static_cast<std::uint64_t>(number);
        } else if (key == "modified") {
            if (!readNumber(value, stamp.source.modified))
                return std::nullopt;
        } else if (key == "converter") {
            stamp.converter = unescaped(value);
        } else if (key == "removeBadChars") {
            if (!numberFits(0, 1))
                return std::nullopt;
            stamp.RemoveBadChars = static_cast<std::int32_t>(number);
        } else if (key == "complete") {
            stamp.complete = value == "1";
        } else if (key == "pageCount") {
            if (!numberFits(0, INT32_MAX))
                return std::nullopt;
            stamp.PageCount = static_cast<std::int32_t>(number);
        } else if (key == "firstPage") {
            stamp.FirstPageName = unescaped(value);
        } else if (key == "sortedWarnings") {
            if (!numberFits(0, INT32_MAX))
                return std::nullopt;
            stamp.sortedWarningCount = static_cast<std::int32_t>(number);
        } else if (key == "node") {
            stamp.nodeRows.push_back(unescaped(value));
        } else if (key == "warning") {
            stamp.warnings.push_back(unescaped(value));
        } else if (key == "info") {
            // A key not listed here is passed over. A listed key that is absent leaves its
            // default, so a note without "complete" counts as unfinished.
            stamp.GuideInfoList.push_back(unescaped(value));
        }
    }
    if (!hasSource)
        return std::nullopt;
    return stamp;
}

bool writePageSetStamp(TextView pageSetFolder, const PageSetStamp& stamp)
{
    std::string text(FirstLine);
    text += '\n';
    // Writes the value unescaped, so it is only for numbers and flags; text that may hold line
    // breaks goes through putText.
    const auto put = [&text](std::string_view key, std::string_view value) {
        text += key;
        text += '=';
        text += value;
        text += '\n';
    };
    const auto putText = [&text](std::string_view key, TextView value) {
        text += key;
        text += '=';
        appendEscaped(text, value);
        text += '\n';
    };
    putText("source", stamp.source.path);
    put("size", std::to_string(stamp.source.size));
    put("modified", std::to_string(stamp.source.modified));
    putText("converter", stamp.converter);
    put("removeBadChars", std::to_string(stamp.RemoveBadChars));
    put("complete", stamp.complete ? "1" : "0");
    put("pageCount", std::to_string(stamp.PageCount));
    putText("firstPage", stamp.FirstPageName);
    put("sortedWarnings", std::to_string(stamp.sortedWarningCount));
    // The order of the rows must be kept: restoreGuideState derives each page number from a row's
    // position.
    for (const Text& row : stamp.nodeRows)
        putText("node", row);
    for (const Text& warning : stamp.warnings)
        putText("warning", warning);
    for (const Text& info : stamp.GuideInfoList)
        putText("info", info);

    // Written aside and renamed over the old note, so a reader never sees half of one.
    const fs::path target = toPath(stampPath(pageSetFolder));
    fs::path aside = target;
    aside += ".new";
    {
        // The inner block closes the file before it is renamed. A failed open or flush returns
        // early, with the old note untouched.
        std::ofstream file(aside, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!file.flush())
            return false;
    }
    std::error_code error;
    fs::rename(aside, target, error);
    if (error)
        fs::remove(aside, error);
    return !error;
}

Text choosePageSetFolderName(const ProgramState& program, TextView guidePath)
{
    const Text plain = pageSetFolderNameFor(guidePath);
    const std::optional<Text> owner = canonicalPath(guidePath);
    if (!owner)
        return plain;
    for (int suffix = 1; suffix <= MaxSuffix; ++suffix) {
        const Text name = suffix == 1 ? plain : plain + u'_' + decimal(suffix);
        const Text beside = withTrailingSlash(program.ProgramFolder) + name;
        // The name must be free in both places. If another guide holds "help" in either one,
        // "help_2" is tried next, again in both.
        if (isFreeFor(beside, *owner) && isFreeFor(pageSetFolderFor(program, name), *owner))
            return name;
    }
    return plain;
}

PageSetStamp stampOfRun(const ProgramState& program, const GuideState& guide, bool complete)
{
    PageSetStamp stamp;
    if (const auto identity = identifyGuideFile(program.GuidePath))
        stamp.source = *identity;
    else
        stamp.source.path = canonicalPath(program.GuidePath).value_or(program.GuidePath);
    stamp.converter = converterIdentity();
    stamp.RemoveBadChars = program.RemoveBadChars;
    stamp.complete = complete;
    // An unfinished run records its source, converter and setting but none of the guide's results.
    if (!complete)
        return stamp;
    stamp.PageCount = guide.PageCount;
    stamp.FirstPageName = guide.FirstPageName;
    // Table rows count from 1, so the last row is NodeCount itself.
    for (std::int32_t row = 1; row <= guide.NodeCount(); ++row)
        stamp.nodeRows.emplace_back(guide.nodeTable.row(row));
    stamp.warnings = guide.warningList.entries();
    stamp.sortedWarningCount = guide.sortedWarningCount;
    stamp.GuideInfoList = guide.GuideInfoList;
    return stamp;
}

bool isStampCurrent(const PageSetStamp& stamp, const ProgramState& program, TextView guidePath)
{
    // The test for an empty converter matters: if the executable could be identified neither then
    // nor now, both texts would be empty and would wrongly match.
    if (!stamp.complete || stamp.converter.empty() || stamp.converter != converterIdentity())
        return false;
    if (stamp.RemoveBadChars != program.RemoveBadChars)
        return false;
    const std::optional<GuideFileIdentity> now = identifyGuideFile(guidePath);
    // Path, size and modification time must all agree; a guide that cannot be identified now is
    // not current.
    return now && *now == stamp.source;
}

bool restoreGuideState(const PageSetStamp& stamp, GuideState& guide, TextView pageSetFolderName,
                       TextView pageSetFolder)
{
    ResetGuideTables(guide);
    std::int32_t number = 0;
    for (const Text& row : stamp.nodeRows) {
        ++number;
        // Rebuilds the ending that the row must have at its position. The third row has to end in
        // "|0003.html"; "Intro|0003.html" then passes "Intro" to addRow. A missing or swapped row
        // fails this test.
        const Text suffix = u'|' + fourDigits(number) + u".html";
        if (!endsWith(row, suffix)
            || !guide.nodeTable.addRow(TextView(row).substr(0, row.size() - suffix.size()))) {
            // Clears the rows already added, so a failure does not leave a half-filled table.
            ResetGuideTables(guide);
            return false;
        }
    }
    guide.PageCount = stamp.PageCount;
    guide.FirstPageName = stamp.FirstPageName;
    // Name and folder come from the caller, since the note does not record where its PageSet lies.
    guide.PageSetFolderName = Text(pageSetFolderName);
    guide.pageSetFolder = Text(pageSetFolder);
    for (const Text& warning : stamp.warnings)
        guide.warningList.add(warning);
    guide.sortedWarningCount = stamp.sortedWarningCount;
    guide.GuideInfoList = stamp.GuideInfoList;
    return true;
}

} // namespace tessarine::convert
