#pragma once

// Converts one guide of the corpus with the real converter, in a temporary folder of its own, and
// holds the pages against the reader. Shared by the corpus reading test and the report tool.

#include "readingcheck.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::reading {

struct CorpusReading {
    bool isConverted = false;
    GuideText guide;
    std::vector<PageFile> pages;
    GuideReading reading;
};

// Each guide gets a fresh program state: macros of one guide would otherwise change the pages of
// the next, and a guide's counts would depend on which guides ran before it.
CorpusReading readCorpusGuide(const std::filesystem::path& guide);

// Every file of the corpus folder (its notes excepted), as paths relative to it, sorted.
std::vector<std::string> corpusGuides(const std::filesystem::path& corpus);

// The committed list of faults that the pages of a corpus guide still have, one line per guide and
// kind:   guide path | kind | count | reason
// Blank lines and lines starting with "#" are notes.
struct ReadingException {
    int count = 0;
    std::string reason;
    int line = 0;
};
using ReadingExceptions = std::map<std::pair<std::string, FaultKind>, ReadingException>;

// Reads the list; a malformed line is reported in `errors` ("line N: why") and left out.
ReadingExceptions readReadingExceptions(const std::filesystem::path& file, std::vector<std::string>& errors);

} // namespace tessarine::reading
