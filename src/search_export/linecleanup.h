#pragma once

#include "convert/tagtable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The per-line clean-ups of the search and the text export. Both run on every line of every page, on
// the page bytes (see pagebytes.h), and write into buffers the caller reuses.
namespace tessarine::searchexport {

// The search's tag clean-up: each of "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<pre>", "</pre>",
// "<font color=white>" and "</font>" becomes one blank, with the result of replacing them one after
// the other in that order (so "<font<b>color=white>" becomes one blank, as the blank left by "<b>"
// completes the font tag). Other markup stays. `cleaned` is overwritten.
void cleanUpSearchTags(std::string_view line, std::string& cleaned);

// Strips from a page line the HTML the conversion added, for the plain-text export: the HTML of every
// TagTable row, the button marker, the button and alert markup, the page targets of buttons
// ("0001.html'\"" up to the guide's PageCount) and plain links, in a fixed order (linecleanup.cpp lists it).
class ExportLineCleaner {
public:
    ExportLineCleaner(const convert::TagTable& tagTable, std::int32_t PageCount);

    void clean(std::string& line) const;

private:
    // Bytes other than letters, digits and blanks that the removed texts hold, one bit each: a line
    // that lacks one of a text's key bytes cannot hold that text, before or after the earlier steps,
    // since they only remove text or leave a blank.
    using KeyMask = std::uint64_t;
    [[nodiscard]] KeyMask keysOf(std::string_view text) const;
    void addKeyBytes(std::string_view text);

    struct Step {
        std::string from;
        std::string to;
        KeyMask keys = 0;
    };
    void addStep(std::vector<Step>& steps, std::string_view from, std::string_view to);
    static void runSteps(const std::vector<Step>& steps, std::string& line, KeyMask present);
    void removePageTargets(std::string& line) const;

    std::array<KeyMask, 256> m_keyBit {};
    // TagTable HTML, then the button marker, button and alert markup.
    std::vector<Step> m_stepsBeforeTargets;
    // The page targets of buttons, removed between the two lists.
    KeyMask m_targetKeys = 0;
    // Links and the external file alerts.
    std::vector<Step> m_stepsAfterTargets;
    std::int32_t m_pageCount;
};

} // namespace tessarine::searchexport
