#pragma once

#include "base/text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarine::convert {

class ConfigFile;
class ConfigWriter;

// Where the reader left a guide: the page file shown last (a node page or the index page of its
// PageSet, by file name only) and how far down it was scrolled, in CSS pixels.
struct RememberedGuide {
    Text path;
    Text page;
    std::int32_t scrollY = 0;
};

// The main window's place and size; width 0 when nothing is remembered.
struct WindowPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool maximized = false;
};

// What the viewer keeps from one run to the next besides the five settings: the zoom, the window's
// place and the guides opened last, newest first, each with the page it was left at. Stored in the
// configuration file after the five settings, in groups of its own, so the settings' lines stay as
// they are.
class ViewerMemory {
public:
    // The "Recent guides" menu lists this many; pages are remembered for more guides than that.
    static constexpr std::size_t RecentListSize = 10;
    static constexpr std::size_t Capacity = 50;
    static constexpr std::int32_t DefaultZoomPercent = 100;
    static constexpr std::int32_t MinimumZoomPercent = 25;
    static constexpr std::int32_t MaximumZoomPercent = 500;

    [[nodiscard]] std::int32_t zoomPercent() const { return m_zoomPercent; }
    // Clamped to the range the web view can show.
    void setZoomPercent(std::int32_t percent);

    WindowPlace window;

    // The guide moves to the front of the list, keeping the page it was left at; the oldest guide
    // goes when the list is full. A path the file cannot hold (relative, or with a line break or
    // blanks at either end, which the reader would cut) is not remembered.
    void noteGuideOpened(TextView path);
    // The page shown in an open guide; a name that is not a plain page file name is ignored.
    void notePage(TextView path, TextView page, std::int32_t scrollY);
    [[nodiscard]] const RememberedGuide* find(TextView path) const;
    // The paths of the newest guides, at most RecentListSize.
    [[nodiscard]] std::vector<Text> recentGuides() const;
    [[nodiscard]] const std::vector<RememberedGuide>& guides() const { return m_guides; }
    // Forgets every guide and its page; the zoom and the window's place stay.
    void forgetGuides() { m_guides.clear(); }

    // Takes what the file holds; missing groups and keys leave the defaults, and rows that could not
    // have been written are skipped.
    void read(ConfigFile& file);
    // Writes the groups that hold something; nothing at all while everything is at its default.
    void write(ConfigWriter& writer) const;

private:
    std::int32_t m_zoomPercent = DefaultZoomPercent;
    std::vector<RememberedGuide> m_guides;
};

// The name of a node page ("0005.html", four digits or more) or of the index page
// ("guide_index.html"): the pages of a PageSet a reader can be left at. The search and print pages
// are not among them.
bool isPageFileName(TextView name);

} // namespace tessarine::convert
