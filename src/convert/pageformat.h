#pragma once

#include "base/text.h"
#include "state/programinfo.h"

// Fixed lines of the page file format. The index page, the search, the export and the resolution
// pass find a page's body by the two data markers and its buttons by the button marker.
namespace tessarine::convert::page {

inline constexpr TextView StartDataMarker = u"<!-- Start actual data -->"sv;
inline constexpr TextView EndDataMarker = u"<!-- End actual data -->"sv;
inline constexpr TextView ButtonMarker = u"<!-- \u00A4b\u00A4 -->"sv;
inline constexpr char16_t MetaLine[]
    = u"<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>";
inline constexpr char16_t StylesheetLine[]
    = u"<link href=\"guide.css\" rel=\"stylesheet\" type=\"text/css\">";
inline constexpr char16_t IndexPageName[] = u"guide_index.html";
inline constexpr char16_t StylesheetName[] = u"guide.css";

inline Text convertedWithLine()
{
    return Text(u"<!-- Converted with ") + TitlePrefix + VersionText + u" -->";
}

inline Text updatePageLine()
{
    return Text(u"<!-- Visit '") + ProjectHomePage + u"' for software updates -->";
}

// "0007.html" for page 7.
inline Text pageFileName(std::int64_t pageNumber)
{
    return fourDigits(pageNumber) + u".html";
}

// The number of a page's file name "NNNN.html" (four digits), or 0 for any other name; every page
// is named so (pageFileName), and no page is numbered 0.
inline std::size_t pageNumberOf(TextView name)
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

} // namespace tessarine::convert::page
