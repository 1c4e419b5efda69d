#pragma once

#include "testsupport.h"

#include <filesystem>
#include <string>
#include <vector>

// A PageSet written directly, page by page, in the format the page writer uses, so that search and
// export tests do not depend on how guide lines are converted.
namespace tessarine::testing {

struct FixturePage {
    std::string titleText; // what follows "GUIDE - " in the title line
    std::vector<std::string> body;
};

// Header, data markers, body and footer of one page, as Windows-1252 bytes with CR LF.
inline std::string pageBytes(const std::string& guideFileName, const FixturePage& page)
{
    return crlfLines(
        pageFileLines("<title>" + guideFileName + " - " + page.titleText + "</title>", page.body));
}

// A ConversionFixture whose guide state describes a PageSet written by hand: GuidePath names the guide
// (the file need not exist), the pages go to ProgramFolder + PageSetFolderName.
struct PageSetFixture : ConversionFixture {
    explicit PageSetFixture(const std::string& guideFileName, const std::vector<FixturePage>& pages)
    {
        program.GuidePath = root.text() + u"guides/" + convert::fromUtf8(guideFileName);
        guide.PageSetFolderName = convert::pageSetFolderNameFor(program.GuidePath);
        guide.pageSetFolder = convert::pageSetFolderFor(program, guide.PageSetFolderName);
        std::filesystem::create_directories(pageSetFolder());
        for (const FixturePage& page : pages) {
            ++guide.PageCount;
            writeBytes(pageSetFolder() / pageName(guide.PageCount), pageBytes(guideFileName, page));
        }
    }

    static std::string pageName(std::int32_t number)
    {
        return convert::toUtf8(convert::fourDigits(number)) + ".html";
    }
    [[nodiscard]] std::string pagePath(std::int32_t number) const
    {
        return (pageSetFolder() / pageName(number)).string();
    }
};

} // namespace tessarine::testing
