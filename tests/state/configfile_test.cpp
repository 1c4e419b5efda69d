/*
 * Runs writeConfiguration and readConfiguration on Tessarine.ini in a temporary folder, which both
 * find through ProgramSettings::ProgramFolder, so that field has to be set before either call.
 * Writing is checked byte by byte. Reading is checked on hand-made bytes, or by a second
 * ProgramSettings that is given the folder and must get the rest from the file. Between them the
 * tests fix the layout on disk and what a setting becomes when its key, its group or the whole
 * file is absent.
 */
#include "state/configfile.h"
#include "state/programsettings.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

using testing::TemporaryFolder;

TEST(ConfigFile, WritesTheFiveKeysWithMarkGroupAndCrLf)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    program.LastGuideFolder = u"/home/ann/G\u00E4ste/";
    ASSERT_TRUE(writeConfiguration(program));
    EXPECT_EQ(testing::readBytes(folder.path() / "Tessarine.ini"),
              "\xEF\xBB\xBF\r\n"
              "[Configuration]\r\n"
              "WinUAE.exe Path = <none>\r\n"
              "Kickstart .ROM file = <none>\r\n"
              "Show WinUAE window? = 0\r\n"
              "HTML Stored in Temp = 0\r\n"
              "Last Used .guide Path = /home/ann/G\xC3\xA4ste/\r\n");
}

TEST(ConfigFile, ReadsIso88591WithoutMarkAndKeysInAnyCase)
{
    TemporaryFolder folder;
    // With no mark, the single byte E4 is read as U+00E4. The key under [other] comes first and
    // says 0, so the 1 expected below has to come from the indented [CONFIGURATION] group. The tab
    // and blanks around the .rom path are cut off, and "yes" counts as 0.
    testing::writeBytes(folder.path() / "Tessarine.ini",
                        "; comment\n[other]\nshow winuae window?=0\n  [CONFIGURATION]\n"
                        "show winuae window?=1\r\nKickstart .ROM file =\t/roms/k\xE4.rom \t\n"
                        "HTML Stored in Temp = yes\n");
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    readConfiguration(program);
    EXPECT_EQ(program.ShowWinUaeWindow, 1);
    EXPECT_EQ(program.KickstartPath, u"/roms/k\u00E4.rom");
    EXPECT_EQ(program.WinUaePath, u"<none>");
    EXPECT_EQ(program.StoreHtmlInTemp, 0);
    EXPECT_EQ(program.LastGuideFolder, folder.text());
}

TEST(ConfigFile, AFileWithAnotherGroupOnlyGivesTheDefaults)
{
    TemporaryFolder folder;
    testing::writeBytes(folder.path() / "Tessarine.ini", "[Other]\nHTML Stored in Temp = 1\n");
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    // Set beforehand so that the 0 expected below can come only from the read: a file without the
    // key resets the setting instead of leaving it as it was.
    program.StoreHtmlInTemp = 1;
    readConfiguration(program);
    EXPECT_EQ(program.StoreHtmlInTemp, 0);
    EXPECT_EQ(program.LastGuideFolder, folder.text());
}

TEST(ConfigFile, AMissingFileKeepsTheLastGuideFolderEmpty)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    readConfiguration(program);
    EXPECT_EQ(program.WinUaePath, u"<none>");
    // A file that merely lacks the key gives the program folder here; with no file at all the
    // field stays empty.
    EXPECT_EQ(program.LastGuideFolder, u"");
}

TEST(ConfigFile, RoundTripsAnUtf8PathWithTheMark)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    program.WinUaePath = u"/opt/win uae/\u00E4.exe";
    program.StoreHtmlInTemp = 1;
    ASSERT_TRUE(writeConfiguration(program));
    ProgramSettings read;
    read.ProgramFolder = folder.text();
    readConfiguration(read);
    EXPECT_EQ(read.WinUaePath, program.WinUaePath);
    EXPECT_EQ(read.StoreHtmlInTemp, 1);
}

TEST(ConfigFile, TheAssignTableFollowsTheFiveKeysAndReadsBack)
{
    TemporaryFolder folder;
    ProgramSettings program;
    program.ProgramFolder = folder.text();
    program.LastGuideFolder = u"/g/";
    program.assigns
        = { { u"Help:", u"/home/ann/Amiga/Help;/usr/share/help" }, { u"Locale:Help/", u"/l\u00E4/h" } };
    ASSERT_TRUE(writeConfiguration(program));
    EXPECT_EQ(testing::readBytes(folder.path() / "Tessarine.ini"),
              "\xEF\xBB\xBF\r\n"
              "[Configuration]\r\n"
              "WinUAE.exe Path = <none>\r\n"
              "Kickstart .ROM file = <none>\r\n"
              "Show WinUAE window? = 0\r\n"
              "HTML Stored in Temp = 0\r\n"
              "Last Used .guide Path = /g/\r\n"
              "[Assigns]\r\n"
              "Help: = /home/ann/Amiga/Help;/usr/share/help\r\n"
              "Locale:Help/ = /l\xC3\xA4/h\r\n");

    ProgramSettings read;
    read.ProgramFolder = folder.text();
    // This row must be gone after the read, because the table is replaced and not added to.
    read.assigns = { { u"Stale:", u"/x" } };
    readConfiguration(read);
    EXPECT_EQ(read.assigns, program.assigns);
    EXPECT_EQ(read.LastGuideFolder, u"/g/");

    // A hand-edited file: the group in another letter case, blanks around the values, a comment.
    testing::writeBytes(folder.path() / "Tessarine.ini", "[assigns]\n; mine\n  SYS  =  /amiga/sys \t\n");
    // The same object is read again, so its two rows must give way to this single one. The name
    // keeps its capitals and needs no colon.
    readConfiguration(read);
    EXPECT_EQ(read.assigns, (std::vector<AssignRow> { { u"SYS", u"/amiga/sys" } }));
}

} // namespace
} // namespace tessarine::convert
