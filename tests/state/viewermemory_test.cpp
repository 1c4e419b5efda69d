/*
 * Checks what the viewer remembers between runs: zoom, window place, and the opened guides with
 * the page and scroll position last seen in each. The first test works on a ViewerMemory alone and
 * fixes its order and limits. The others go through ProgramSettings::memory and Tessarine.ini,
 * where writeConfiguration puts the remembered values after the five settings and
 * readConfiguration checks them again. A path or page name that breaks the rules is dropped on its
 * own, without harm to its neighbours.
 */
#include "state/configfile.h"
#include "state/programsettings.h"
#include "state/viewermemory.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

using testing::TemporaryFolder;

// The expected bytes when LastGuideFolder is /g/ and the other four settings keep their defaults,
// so a test comparing against this must set that folder first.
const std::string FiveSettings = "\xEF\xBB\xBF\r\n"
                                 "[Configuration]\r\n"
                                 "WinUAE.exe Path = <none>\r\n"
                                 "Kickstart .ROM file = <none>\r\n"
                                 "Show WinUAE window? = 0\r\n"
                                 "HTML Stored in Temp = 0\r\n"
                                 "Last Used .guide Path = /g/\r\n";

Text guidePath(int number)
{
    return u"/guides/g" + decimal(number) + u".guide";
}

TEST(ViewerMemory, ReopenedGuideMovesToTheFrontWithItsPageAndTheOldestGoes)
{
    ViewerMemory memory;
    // Fills the memory to its limit. The check on recent[2] below relies on Capacity being 50: g50
    // is then the newest guide and g1 the oldest.
    for (int number = 1; number <= static_cast<int>(ViewerMemory::Capacity); ++number)
        memory.noteGuideOpened(guidePath(number));
    memory.notePage(guidePath(3), u"0007.html", 420);
    // Reopening moves the existing row, so there are still 50, now in the order g3, g50, g49 and
    // so on, and the page noted just before must survive the move. The next guide would be the
    // 51st, which pushes out g1 and leaves g2 as the oldest.
    memory.noteGuideOpened(guidePath(3));
    memory.noteGuideOpened(u"/guides/new.guide");

    const std::vector<Text> recent = memory.recentGuides();
    // Ends the test on a wrong size, since the lines below index the list. The list handed out has
    // a limit of its own, RecentListSize, while guides() holds up to Capacity rows.
    ASSERT_EQ(recent.size(), ViewerMemory::RecentListSize);
    EXPECT_EQ(recent[0], u"/guides/new.guide");
    EXPECT_EQ(recent[1], guidePath(3));
    EXPECT_EQ(recent[2], guidePath(50));
    ASSERT_NE(memory.find(guidePath(3)), nullptr);
    EXPECT_EQ(memory.find(guidePath(3))->page, u"0007.html");
    EXPECT_EQ(memory.find(guidePath(3))->scrollY, 420);
    EXPECT_EQ(memory.guides().size(), ViewerMemory::Capacity);
    EXPECT_EQ(memory.find(guidePath(1)), nullptr);
    EXPECT_NE(memory.find(guidePath(2)), nullptr);

    // A page of a guide that was never opened has nowhere to go.
    memory.notePage(u"/guides/unknown.guide", u"0002.html", 5);
    EXPECT_EQ(memory.find(u"/guides/unknown.guide"), nullptr);
}

TEST(ViewerMemory, FollowsTheFiveSettingsAndReadsBack)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    program.LastGuideFolder = u"/g/";
    program.memory.setZoomPercent(150);
    // The order is x, y, width, height, maximized. The negative x must keep its sign through the
    // file.
    program.memory.window = { -20, 30, 900, 640, true };
    // Opened before the other guide, so it becomes Guide 2 in the file. No page is noted for it,
    // and the file then has no Page 2 or Scroll 2 row.
    program.memory.noteGuideOpened(u"/g/Second \u00E4.guide");
    program.memory.noteGuideOpened(u"/g/First.guide");
    program.memory.notePage(u"/g/First.guide", u"0012.html", 1234);
    ASSERT_TRUE(writeConfiguration(program));
    EXPECT_EQ(testing::readBytes(folder.path() / "Tessarine.ini"),
              FiveSettings
                  + "[Viewer]\r\n"
                    "Zoom Percent = 150\r\n"
                    "Window X = -20\r\n"
                    "Window Y = 30\r\n"
                    "Window Width = 900\r\n"
                    "Window Height = 640\r\n"
                    "Window Maximized = 1\r\n"
                    "[Recent Guides]\r\n"
                    "Guide 1 = /g/First.guide\r\n"
                    "Page 1 = 0012.html\r\n"
                    "Scroll 1 = 1234\r\n"
                    "Guide 2 = /g/Second \xC3\xA4.guide\r\n");

    ProgramSettings read;
    read.ProgramFolder = folder.text();
    readConfiguration(read);
    EXPECT_EQ(read.LastGuideFolder, u"/g/");
    EXPECT_EQ(read.memory.zoomPercent(), 150);
    EXPECT_EQ(read.memory.window.x, -20);
    EXPECT_EQ(read.memory.window.height, 640);
    EXPECT_TRUE(read.memory.window.maximized);
    EXPECT_EQ(read.memory.recentGuides(),
              (std::vector<Text> { u"/g/First.guide", u"/g/Second \u00E4.guide" }));
    EXPECT_EQ(read.memory.find(u"/g/First.guide")->scrollY, 1234);
}

TEST(ViewerMemory, NothingRememberedLeavesTheFiveSettingsAlone)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    program.LastGuideFolder = u"/g/";
    ASSERT_TRUE(writeConfiguration(program));
    // Equal bytes mean that neither a [Viewer] nor a [Recent Guides] header is written while there
    // is nothing to put under it.
    EXPECT_EQ(testing::readBytes(folder.path() / "Tessarine.ini"), FiveSettings);
}

// The name becomes the last part of the test's name, where GoogleTest accepts only letters, digits
// and underscores and wants no duplicates.
struct UnstorablePath {
    const char* name;
    const char16_t* path;
};

class ViewerMemoryUnstorablePath : public ::testing::TestWithParam<UnstorablePath> { };

// Each would read back as another path, or, with a line break, as keys of its own.
TEST_P(ViewerMemoryUnstorablePath, IsNotRememberedAndCannotAddKeys)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    // A good path goes in first, to show that refusing the next one leaves the list as it was.
    program.memory.noteGuideOpened(u"/g/Kept.guide");
    program.memory.noteGuideOpened(GetParam().path);
    EXPECT_EQ(program.memory.recentGuides(), std::vector<Text> { u"/g/Kept.guide" });
    ASSERT_TRUE(writeConfiguration(program));

    ProgramSettings read;
    read.ProgramFolder = folder.text();
    readConfiguration(read);
    // Written out raw, the LineFeedAddsAGroup path would open a second [Configuration] group on
    // its second line and set this value to /bin/sh with its third.
    EXPECT_EQ(read.WinUaePath, u"<none>");
    EXPECT_EQ(read.memory.recentGuides(), std::vector<Text> { u"/g/Kept.guide" });
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ViewerMemoryUnstorablePath,
    ::testing::Values(UnstorablePath { "LineFeedAddsAGroup",
                                       u"/g/x.guide\n[Configuration]\nWinUAE.exe Path = /bin/sh" },
                      UnstorablePath { "CarriageReturn", u"/g/x.guide\rGuide 1 = /etc/passwd" },
                      UnstorablePath { "TrailingBlank", u"/g/x.guide " },
                      UnstorablePath { "TrailingTab", u"/g/x.guide\t" },
                      UnstorablePath { "Relative", u"guides/x.guide" }, UnstorablePath { "Empty", u"" }),
    [](const ::testing::TestParamInfo<UnstorablePath>& info) { return std::string(info.param.name); });

TEST(ViewerMemory, HandEditedRowsAreCheckedOnReading)
{
    TemporaryFolder folder;
    // Numbering starts at 2, so a gap does not end the list. Of the nine guide rows, row 3 goes
    // because its path is relative and row 5 because it repeats /g/a.guide, which leaves seven in
    // file order. Pages 2, 6, 7, 8 and 9 are refused: a path leading upwards, an absolute path, a
    // leading dot, a name not ending in .html, and Tessarine_print.html. Page 10 shows that a page
    // name need not be a number.
    testing::writeBytes(folder.path() / "Tessarine.ini",
                        "[Configuration]\n"
                        "[viewer]\nzoom percent = 9000\nWindow Width = 0\nWindow Height = 400\n"
                        "[Recent Guides]\n"
                        "Guide 2 = /g/a.guide\nPage 2 = ../../etc/passwd.html\nScroll 2 = 5\n"
                        "Guide 3 = relative.guide\n"
                        "Guide 4 = /g/b.guide\nPage 4 = 0003.html\nScroll 4 = -40\n"
                        "Guide 5 = /g/a.guide\nPage 5 = 0009.html\n"
                        "Guide 6 = /g/c.guide\nPage 6 = /etc/x.html\n"
                        "Guide 7 = /g/d.guide\nPage 7 = .hidden.html\n"
                        "Guide 8 = /g/e.guide\nPage 8 = notes.txt\n"
                        "Guide 9 = /g/f.guide\nPage 9 = Tessarine_print.html\n"
                        "Guide 10 = /g/g.guide\nPage 10 = guide_index.html\n");
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    readConfiguration(program);
    // 9000 is brought down to the limit, not thrown away in favour of the default.
    EXPECT_EQ(program.memory.zoomPercent(), ViewerMemory::MaximumZoomPercent);
    EXPECT_EQ(program.memory.window.width, 0);
    EXPECT_EQ(program.memory.recentGuides(),
              (std::vector<Text> { u"/g/a.guide", u"/g/b.guide", u"/g/c.guide", u"/g/d.guide", u"/g/e.guide",
                                   u"/g/f.guide", u"/g/g.guide" }));
    EXPECT_EQ(program.memory.find(u"/g/g.guide")->page, u"guide_index.html");
    // A refused page costs the guide only its page, not its place in the list. For /g/a.guide the
    // empty page also shows that the repeated row 5 does not supply its 0009.html. The path is
    // streamed so that a failure names the guide.
    for (const char16_t* path : { u"/g/a.guide", u"/g/c.guide", u"/g/d.guide", u"/g/e.guide", u"/g/f.guide" })
        EXPECT_EQ(program.memory.find(path)->page, u"") << toUtf8(path);
    EXPECT_EQ(program.memory.find(u"/g/b.guide")->page, u"0003.html");
    // The scroll position of -40 becomes 0, while the page of the same row is kept.
    EXPECT_EQ(program.memory.find(u"/g/b.guide")->scrollY, 0);
}

} // namespace
} // namespace tessarine::convert
