#pragma once

#include "base/cp1252.h"
#include "convert/conversionrun.h"
#include "convert/resolution.h"
#include "testsupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::testing {

// The button marker as page bytes (Windows-1252: the currency sign is 0xA4).
inline const std::string kButtonMarker = "<!-- \xA4"
                                         "b\xA4 -->";

// A finished button as the link conversion writes it.
inline std::string button(const std::string& target, const std::string& label)
{
    return kButtonMarker + "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='"
        + target + "'\" value=\"" + label + "\">";
}

// A PageSet folder written page by page, without a guide, with the state that the resolution pass
// and the index page read.
struct PageSetFixture {
    TemporaryFolder root;
    convert::ProgramState program;
    convert::GuideState guide;
    RecordingUserInterface ui;
    convert::RunContext run { program, guide, ui, nullptr };

    PageSetFixture()
    {
        program.GuidePath = root.text() + u"demo.guide";
        guide.pageSetFolder = root.text() + u"demo_HTML";
        std::filesystem::create_directories(folder());
    }

    [[nodiscard]] std::filesystem::path folder() const { return convert::toPath(guide.pageSetFolder); }
    [[nodiscard]] std::filesystem::path pagePath(std::int32_t page) const
    {
        return folder() / convert::toUtf8(convert::fourDigits(page) + u".html");
    }

    // Writes page n (counted in PageCount) with these body lines.
    void writePage(std::int32_t page, const std::vector<std::string>& body)
    {
        writeBytes(pagePath(page), crlfLines(pageFileLines("<title>demo.guide - node</title>", body)));
        guide.PageCount = std::max(guide.PageCount, page);
    }

    void addLineReference(const std::string& row)
    {
        guide.ButtonRefList.push_back(convert::fromUtf8(row));
        guide.LineRefsPresent = true;
    }

    // Runs the pass alone; returns the index lines it lists, as page bytes, and keeps its failure.
    std::vector<std::string> runPass()
    {
        std::vector<std::string> indexLines;
        passFailure = convert::runResolutionPass(
            run, [&](convert::Text line) { indexLines.push_back(convert::encodeCp1252(line)); });
        return indexLines;
    }

    std::optional<convert::Error> passFailure;
};

} // namespace tessarine::testing
