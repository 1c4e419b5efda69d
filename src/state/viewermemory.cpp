/*
 * Keeps what the viewer remembers between runs: zoom, window place and a list of guides with the
 * page and scroll position last noted. The list runs from newest to oldest, holds a path at most
 * once and is cut to Capacity rows. A page is noted only for a guide already in the list, so the
 * guide's opening has to be noted first. In the file the rows become numbered keys, the number
 * being the place in the list.
 */
#include "state/viewermemory.h"

#include "state/configfile.h"

#include <algorithm>

namespace tessarine::convert {

namespace {

constexpr char16_t ViewerGroup[] = u"Viewer";
constexpr char16_t KeyZoom[] = u"Zoom Percent";
constexpr char16_t KeyWindowX[] = u"Window X";
constexpr char16_t KeyWindowY[] = u"Window Y";
constexpr char16_t KeyWindowWidth[] = u"Window Width";
constexpr char16_t KeyWindowHeight[] = u"Window Height";
constexpr char16_t KeyWindowMaximized[] = u"Window Maximized";
constexpr char16_t GuidesGroup[] = u"Recent Guides";

Text numberedKey(TextView name, std::size_t number)
{
    return Text(name) + u' ' + decimal(static_cast<std::int64_t>(number));
}

bool isBlankOrTab(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

// The reader splits lines at CR and LF and trims blanks and tabs around a value; a path that would
// not read back as written is not kept at all, and one with a line break could add keys of its own.
bool isStorablePath(TextView path)
{
    if (path.empty() || path.front() != u'/')
        return false;
    if (path.find_first_of(u"\r\n") != TextView::npos)
        return false;
    // Only the end needs this test, since the first unit is known to be '/'.
    return !isBlankOrTab(path.back());
}

} // namespace

bool isPageFileName(TextView name)
{
    if (name == u"guide_index.html")
        return true;
    constexpr TextView Suffix = u".html";
    // At least four digits are needed: "0012.html" passes, "12.html" is too short. The length test
    // comes first so that the subtraction for substr cannot wrap below zero.
    if (name.size() < 4 + Suffix.size() || name.substr(name.size() - Suffix.size()) != Suffix)
        return false;
    const TextView number = name.substr(0, name.size() - Suffix.size());
    return std::all_of(number.begin(), number.end(),
                       [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

void ViewerMemory::setZoomPercent(std::int32_t percent)
{
    m_zoomPercent = std::clamp(percent, MinimumZoomPercent, MaximumZoomPercent);
}

void ViewerMemory::noteGuideOpened(TextView path)
{
    if (!isStorablePath(path))
        return;
    RememberedGuide guide;
    guide.path = Text(path);
    const auto found = std::find_if(m_guides.begin(), m_guides.end(),
                                    [&](const RememberedGuide& row) { return row.path == path; });
    if (found != m_guides.end()) {
        // The known row replaces the new one, so its page and scroll position move to the front
        // with it. It must be moved out before erase, which invalidates found.
        guide = std::move(*found);
        m_guides.erase(found);
    }
    m_guides.insert(m_guides.begin(), std::move(guide));
    if (m_guides.size() > Capacity)
        m_guides.resize(Capacity);
}

void ViewerMemory::notePage(TextView path, TextView page, std::int32_t scrollY)
{
    if (!isPageFileName(page))
        return;
    const auto found = std::find_if(m_guides.begin(), m_guides.end(),
                                    [&](const RememberedGuide& row) { return row.path == path; });
    if (found == m_guides.end())
        return;
    found->page = Text(page);
    found->scrollY = std::max<std::int32_t>(scrollY, 0);
}

// The pointer leads into the list itself and holds only until the list next changes.
const RememberedGuide* ViewerMemory::find(TextView path) const
{
    const auto found = std::find_if(m_guides.begin(), m_guides.end(),
                                    [&](const RememberedGuide& row) { return row.path == path; });
    return found == m_guides.end() ? nullptr : &*found;
}

std::vector<Text> ViewerMemory::recentGuides() const
{
    std::vector<Text> paths;
    for (const RememberedGuide& guide : m_guides) {
        if (paths.size() == RecentListSize)
            break;
        paths.push_back(guide.path);
    }
    return paths;
}

// Without a Viewer group, zoom and window keep their values, while the guide list is emptied in
// either case.
void ViewerMemory::read(ConfigFile& file)
{
    if (file.selectGroup(ViewerGroup)) {
        setZoomPercent(file.readInteger(KeyZoom, DefaultZoomPercent));
        WindowPlace place;
        place.x = file.readInteger(KeyWindowX, 0);
        place.y = file.readInteger(KeyWindowY, 0);
        place.width = file.readInteger(KeyWindowWidth, 0);
        place.height = file.readInteger(KeyWindowHeight, 0);
        place.maximized = file.readInteger(KeyWindowMaximized, 0) != 0;
        // A missing or zero size leaves window as it was, so a position alone is not taken over.
        if (place.width > 0 && place.height > 0)
            window = place;
    }
    m_guides.clear();
    if (!file.selectGroup(GuidesGroup))
        return;
    // Numbers may have gaps where a hand-edited file lost a row; the order of the numbers counts.
    for (std::size_t number = 1; number <= Capacity; ++number) {
        // An absent number reads as an empty path and is skipped: with only Guide 1 and Guide 3
        // the list gets two rows, which the next write numbers 1 and 2. Of a path listed twice the
        // lower number, the newer place, stays.
        const Text path = file.readString(numberedKey(u"Guide", number), u"");
        if (!isStorablePath(path) || find(path) != nullptr)
            continue;
        RememberedGuide guide;
        guide.path = path;
        const Text page = file.readString(numberedKey(u"Page", number), u"");
        // The scroll position counts only together with a valid page; otherwise the guide is kept
        // without either.
        if (isPageFileName(page)) {
            guide.page = page;
            guide.scrollY = std::max<std::int32_t>(file.readInteger(numberedKey(u"Scroll", number), 0), 0);
        }
        m_guides.push_back(std::move(guide));
    }
}

void ViewerMemory::write(ConfigWriter& writer) const
{
    // With the default zoom and no known window size the group is left out altogether. A width
    // above 0 marks a known place, which fits read, as it takes only positive sizes.
    if (m_zoomPercent != DefaultZoomPercent || window.width > 0) {
        writer.selectGroup(ViewerGroup);
        writer.writeInteger(KeyZoom, m_zoomPercent);
        if (window.width > 0) {
            writer.writeInteger(KeyWindowX, window.x);
            writer.writeInteger(KeyWindowY, window.y);
            writer.writeInteger(KeyWindowWidth, window.width);
            writer.writeInteger(KeyWindowHeight, window.height);
            writer.writeInteger(KeyWindowMaximized, window.maximized ? 1 : 0);
        }
    }
    if (m_guides.empty())
        return;
    writer.selectGroup(GuidesGroup);
    std::size_t number = 0;
    for (const RememberedGuide& guide : m_guides) {
        ++number;
        writer.writeString(numberedKey(u"Guide", number), guide.path);
        if (!guide.page.empty()) {
            writer.writeString(numberedKey(u"Page", number), guide.page);
            writer.writeInteger(numberedKey(u"Scroll", number), guide.scrollY);
        }
    }
}

} // namespace tessarine::convert
