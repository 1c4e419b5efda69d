#include "search_export/linecleanup.h"

#include <array>

namespace tessarine::searchexport {

namespace {

using std::string_view;

constexpr std::array<string_view, 8> kSimpleTags = {
    "<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<pre>", "</pre>",
};
constexpr string_view kWhiteFont = "<font color=white>";
constexpr string_view kWhiteFontHead = "<font";
constexpr string_view kWhiteFontTail = "color=white>";
constexpr string_view kFontEnd = "</font>";

bool startsAt(string_view text, std::size_t at, string_view part)
{
    return text.size() - at >= part.size() && text.compare(at, part.size(), part) == 0;
}

std::size_t simpleTagLengthAt(string_view line, std::size_t at)
{
    for (const string_view tag : kSimpleTags) {
        if (startsAt(line, at, tag))
            return tag.size();
    }
    return 0;
}

// Length of the tag the clean-up removes at `at` (which holds a '<'), 0 when there is none. The tags
// contain no '<' or '>' inside, so no two of them overlap and one pass finds what replacing them one
// by one would find, with one exception: the eight simple tags are replaced before the font tag, and
// the blank one of them leaves can complete a "<font color=white>".
std::size_t tagLengthAt(string_view line, std::size_t at)
{
    // Most '<' of a page open other markup (buttons, comments, spans); they are told apart at once.
    const char next = at + 1 < line.size() ? line[at + 1] : '\0';
    if (next != 'b' && next != 'i' && next != 'u' && next != 'p' && next != 'f' && next != '/')
        return 0;
    if (startsAt(line, at, kWhiteFontHead)) {
        const std::size_t innerAt = at + kWhiteFontHead.size();
        const std::size_t inner = simpleTagLengthAt(line, innerAt);
        if (inner > 0 && startsAt(line, innerAt + inner, kWhiteFontTail))
            return kWhiteFontHead.size() + inner + kWhiteFontTail.size();
        return startsAt(line, at, kWhiteFont) ? kWhiteFont.size() : 0;
    }
    if (startsAt(line, at, kFontEnd))
        return kFontEnd.size();
    return simpleTagLengthAt(line, at);
}

} // namespace

void cleanUpSearchTags(string_view line, std::string& cleaned)
{
    cleaned.clear();
    std::size_t copied = 0;
    std::size_t at = line.find('<');
    while (at != string_view::npos) {
        const std::size_t length = tagLengthAt(line, at);
        if (length == 0) {
            at = line.find('<', at + 1);
            continue;
        }
        cleaned.append(line.substr(copied, at - copied));
        cleaned.push_back(' ');
        copied = at + length;
        at = line.find('<', copied);
    }
    cleaned.append(line.substr(copied));
}

} // namespace tessarine::searchexport
