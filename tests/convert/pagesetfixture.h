#pragma once

#include "base/cp1252.h"
#include "base/linewriter.h"
#include "convert/conversionrun.h"
#include "convert/pageformat.h"
#include "convert/pagestore.h"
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
// and the index page read, and the store the pass reads the pages through.
struct PageSetFixture {
    TemporaryFolder root;
    convert::ProgramState program;
    convert::GuideState guide;
    RecordingUserInterface ui;
    convert::RunContext run { program, guide, ui, nullptr };
    convert::PageStore store;

    explicit PageSetFixture(convert::PageBudgets budgets = convert::PageBudgets::forThisProcess())
        : store(root.text() + u"demo_HTML", budgets)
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

    // Writes pages 1 to PageCount again, line by line as they are, the way the main pass's page
    // writer does, so that the store keeps of them what it would keep of that pass's pages.
    void writeThroughStore()
    {
        for (std::int32_t page = 1; page <= guide.PageCount; ++page) {
            const std::string bytes = readBytes(pagePath(page));
            convert::LineWriter writer;
            bool readsBack = false;
            writer.openReadingBack(pagePath(page), readsBack);
            store.recordPage(convert::page::pageFileName(page), writer);
            for (std::size_t start = 0; start < bytes.size();) {
                const std::size_t end = bytes.find("\r\n", start);
                writer.writeBytesLine(std::string_view(bytes).substr(start, end - start));
                start = end + 2;
            }
            store.closePage(writer);
        }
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
            run, store, [&](convert::Text line) { indexLines.push_back(convert::encodeCp1252(line)); });
        return indexLines;
    }

    std::optional<convert::Error> passFailure;
};

} // namespace tessarine::testing
