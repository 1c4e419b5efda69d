/*
 * Turns one guide into a measured comparison, and supplies the guides to measure and the counts to
 * hold them against. The guide's bytes go two ways, through the plain reader and through the
 * converter, and both results meet in compareGuideWithPages. Guides are named by their path
 * relative to the corpus, and the exceptions are keyed by such a name plus a kind of fault.
 */
#include "corpusreading.h"

#include "testsupport.h"

#include <algorithm>
#include <fstream>

namespace tessarine::reading {
namespace {

// A carriage return is stripped at the end too, so a file with CRLF line ends reads the same.
std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

// The converter works on a copy below the fixture's root. If it does not report Converted, the
// pages stay empty and the comparison still runs.
CorpusReading readCorpusGuide(const std::filesystem::path& guide)
{
    CorpusReading result;
    const std::string bytes = testing::readBytes(guide);
    result.guide = readGuide(bytes);

    testing::ConversionFixture fixture;
    const std::filesystem::path copy = fixture.root.path() / "guides" / guide.filename();
    testing::writeBytes(copy, bytes);
    result.isConverted = fixture.convert(convert::fromPath(copy)) == convert::RunOutcome::Converted;
    if (result.isConverted)
        result.pages = readPageFolder(fixture.pageSetFolder());
    result.reading = compareGuideWithPages(result.guide, result.pages);
    return result;
}

std::vector<std::string> corpusGuides(const std::filesystem::path& corpus)
{
    std::vector<std::string> guides;
    std::error_code error;
    if (!std::filesystem::is_directory(corpus, error))
        return guides;
    // The manifest names the corpus; files that other runs leave in its folders (unpacked copies of
    // the packed samples) are not part of it.
    std::ifstream manifest(corpus / "MANIFEST.tsv");
    std::string row;
    // The first row is dropped as a heading. A missing or empty manifest falls through to walking
    // the folder, while one with just that row gives an empty list.
    if (manifest && std::getline(manifest, row)) {
        while (std::getline(manifest, row)) {
            const std::string file = row.substr(0, row.find('\t'));
            if (!file.empty() && std::filesystem::is_regular_file(corpus / file, error))
                guides.push_back(file);
        }
        std::sort(guides.begin(), guides.end());
        return guides;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "MANIFEST.tsv" && name != "README.md")
            guides.push_back(entry.path().lexically_relative(corpus).generic_string());
    }
    std::sort(guides.begin(), guides.end());
    return guides;
}

ReadingExceptions readReadingExceptions(const std::filesystem::path& file, std::vector<std::string>& errors)
{
    ReadingExceptions exceptions;
    std::ifstream input(file);
    if (!input) {
        errors.push_back("cannot read " + file.string());
        return exceptions;
    }
    std::string text;
    int lineNumber = 0;
    while (std::getline(input, text)) {
        ++lineNumber;
        const std::string line = trimmed(text);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits at the first three bars only, so the reason may hold bars itself: "a | words | 3
        // | x | y" gives the reason "x | y".
        for (std::size_t bar = line.find('|'); fields.size() < 3 && bar != std::string::npos;
             bar = line.find('|', start)) {
            fields.push_back(trimmed(std::string_view(line).substr(start, bar - start)));
            start = bar + 1;
        }
        fields.push_back(trimmed(std::string_view(line).substr(start)));
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        FaultKind kind {};
        if (fields.size() != 4 || fields[0].empty() || fields[3].empty()) {
            errors.push_back(where + "wants \"guide | kind | count | reason\"");
            continue;
        }
        if (!faultKindFromName(fields[1], kind)) {
            errors.push_back(where + "unknown kind \"" + fields[1] + "\"");
            continue;
        }
        // At most eight digits pass, so std::stoi below cannot overflow a 32-bit int; it runs only
        // after this test.
        const bool isNumber = !fields[2].empty() && fields[2].size() < 9
            && std::all_of(fields[2].begin(), fields[2].end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!isNumber || std::stoi(fields[2]) == 0) {
            errors.push_back(where + "the count must be a number above 0");
            continue;
        }
        // emplace keeps the first entry for a guide and kind; a later one is reported with the
        // first one's line and changes nothing.
        const auto [entry, isNew]
            = exceptions.emplace(std::make_pair(fields[0], kind),
                                 ReadingException { std::stoi(fields[2]), fields[3], lineNumber });
        if (!isNew)
            errors.push_back(where + "repeats line " + std::to_string(entry->second.line));
    }
    return exceptions;
}

} // namespace tessarine::reading
