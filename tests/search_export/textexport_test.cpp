/*
 * Checks the export of a guide to one text file and the page that prints it. The tests build a
 * page set on disk, then either write the file directly through writeExportFile or go through
 * ExportGuide, which asks first and reports through a recording user interface. Printing takes two
 * steps: ExportGuide says whether to go on, and WritePrintPage then puts the exported text into an
 * HTML page. Results are compared byte for byte with kDemoExport.
 */
#include "pagesetfixture.h"
#include "search_export/printpage.h"
#include "search_export/textexport.h"

#include <gtest/gtest.h>

namespace tessarine::searchexport {
namespace {

namespace fs = std::filesystem;
using testing::FixturePage;
using testing::PageSetFixture;
using Message = testing::RecordingUserInterface::Message;

// Stands in front of each button in the demo pages and must not reach the export. The literal is
// split because b is a hex digit and would otherwise be read as part of the escape.
const std::string kMarker = "<!-- \xA4"
                            "b\xA4 -->";

std::vector<FixturePage> demoPages()
{
    // Lines that hold only a script or an anchor leave nothing in the export, while the empty line
    // on the first page is kept. On the third page the text between the end marker and the next
    // start marker is dropped, and both stretches around it are exported. Buttons come out as
    // their labels, so the alert texts behind them must not appear.
    return {
        { "main",
          { "<script language=\"javascript\">document.title = \"demo.guide - My Guide\";</script>",
            "See " + kMarker
                + "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0002.html'\" "
                  "value=\"Next&nbsp;page\"> for more.",
            "<b>Bold</b> and <span style=\"color:#ffffff;font-weight:bold;\">shine</span> text",
            kMarker
                + "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The node [nowhere]- "
                  "is not "
                  "supported\\nSeems to be external file linking.');\" value=\"Go\">",
            "Visit <a href=\"http://aminet.net/\">http://aminet.net/</a> now",
            "a &lt; b &gt; c &quot;q&quot; &acute;", "", "Amigaguide\xA9 rocks" } },
        { "two",
          { "Second page",
            kMarker
                + "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('This button is "
                  "without any "
                  "node reference!\\nThe author of the .guide most likely forgot to write/configure it.');\" "
                  "value=\"Go\">",
            kMarker
                + "<input class=\"button2\" type=\"button\" onclick=\"javascript:alert('The button [Disk] "
                  "links to an "
                  "external file:\\nsys:file\\n\\nThis viewer does not support that!');\" value=\"Disk\">",
            "Jump " + kMarker
                + "<input class=\"button2\" type=\"button\" onclick=\"window.location.href='0003.html#12'\" "
                  "value=\"Stretch\">" } },
        { "three",
          { "First stretch", "<a name=\"2\"></a>", "<!-- End actual data -->", "between stretches",
            "<!-- Start actual data -->", "Second stretch" } },
    };
}

// Ends with the guide's name, so it fits only fixtures called demo.guide. In the file two empty
// lines come before it.
const std::string kFooter
    = "% Exported with Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr 2017) from: demo.guide %";

// The text a reader sees: labels without their scripts, web links once, the guide's own "<" and
// words that the conversion put in for a command.
const std::string kDemoExport = testing::crlfLines({
    "See Next page for more.",
    "Bold and shine text",
    "Go",
    "Visit http://aminet.net/ now",
    "a < b > c \"q\" \xB4",
    "",
    "Amigaguide\xA9 rocks",
    "Second page",
    "Go",
    "Disk",
    "Jump Stretch",
    "First stretch",
    "Second stretch",
    "",
    "",
    kFooter,
});

fs::path exportFileOf(const PageSetFixture& fixture)
{
    // The export lies among the guide's pages and adds .txt to the guide's full name, so the
    // .guide part stays.
    return fixture.pageSetFolder() / "demo.guide.txt";
}

TEST(TextExport, WritesWhatAReaderSeesOfAllPagesAndTheFooterLast)
{
    PageSetFixture fixture("demo.guide", demoPages());
    const ExportFileResult result = writeExportFile(fixture.program, fixture.guide);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.ExportFile, convert::fromPath(exportFileOf(fixture)));
    EXPECT_EQ(testing::readBytes(exportFileOf(fixture)), kDemoExport);
    // Counts the bytes in the file, line ends and footer included.
    EXPECT_EQ(result.sizeInBytes, static_cast<std::int64_t>(kDemoExport.size()));
    EXPECT_EQ(result.unreadablePages, 0);
}

TEST(TextExport, SkipsAPageThatCannotBeOpened)
{
    PageSetFixture fixture("demo.guide", demoPages());
    fs::remove(fixture.pageSetFolder() / "0001.html");
    const ExportFileResult result = writeExportFile(fixture.program, fixture.guide);
    EXPECT_EQ(result.unreadablePages, 1);
    // The text starts with the second page: the missing one leaves neither an empty line nor a
    // note in the file and is reported only through unreadablePages.
    EXPECT_EQ(testing::readBytes(exportFileOf(fixture)),
              testing::crlfLines({ "Second page", "Go", "Disk", "Jump Stretch", "First stretch",
                                   "Second stretch", "", "", kFooter }));
}

// Pages are read on two threads, more of them than may wait, and a page too large to hold is
// exported in its turn straight into the file: the text still follows the page order.
TEST(TextExport, KeepsThePageOrderAcrossManyPagesAndALargeOne)
{
    std::vector<FixturePage> pages;
    std::vector<std::string> expected;
    for (int page = 1; page <= 60; ++page) {
        // Page 30 lies in the middle, so small pages wait on both sides of it and a wrong order
        // would show in the text.
        const int lines = page == 30 ? 40000 : 3;
        std::vector<std::string> body;
        for (int line = 0; line < lines; ++line)
            body.push_back("page " + std::to_string(page) + " line " + std::to_string(line)
                           + " of some length here");
        expected.insert(expected.end(), body.begin(), body.end());
        pages.push_back({ "p" + std::to_string(page), body });
    }
    expected.insert(expected.end(), { "", "", kFooter });
    PageSetFixture fixture("demo.guide", pages);
    // Makes sure that the page really is large, or the test would pass without trying that case.
    // Its 40000 lines have at least 34 characters each, 1360000 bytes or more against a limit of
    // 1048576.
    ASSERT_GT(fs::file_size(fixture.pageSetFolder() / PageSetFixture::pageName(30)), 1U << 20);
    const ExportFileResult result = writeExportFile(fixture.program, fixture.guide);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(testing::readBytes(exportFileOf(fixture)), testing::crlfLines(expected));
}

TEST(ExportCommand, WithoutAGuideShowsTheErrorBoxOnly)
{
    // No pages means that no guide is loaded. That is checked before the question, so the user is
    // never asked.
    PageSetFixture fixture("demo.guide", {});
    const ExportOutcome outcome
        = ExportGuide(fixture.program, fixture.guide, ExportMode::ExportOnly, fixture.ui);
    EXPECT_FALSE(outcome.openExportFile);
    EXPECT_TRUE(fixture.ui.questions.empty());
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Error!");
    EXPECT_EQ(fixture.ui.messages[0].text,
              u"Is this how you normally behave?\nOr did you leave your brain at home?\n\n...meaning: No "
              u".guide loaded!");
}

struct DeclinedCase {
    const char* name;
    ExportMode mode;
    const char16_t* question;
    std::vector<Message> messages;
};

class ExportDeclined : public ::testing::TestWithParam<DeclinedCase> { };

TEST_P(ExportDeclined, AsksAndWritesNothingOnNo)
{
    PageSetFixture fixture("demo.guide", demoPages());
    fixture.ui.answerYes = false;
    const ExportOutcome outcome = ExportGuide(fixture.program, fixture.guide, GetParam().mode, fixture.ui);
    EXPECT_FALSE(outcome.openExportFile || outcome.continueWithPrint);
    ASSERT_EQ(fixture.ui.questions.size(), 1U);
    EXPECT_EQ(fixture.ui.questions[0].title, u"Question");
    EXPECT_EQ(fixture.ui.questions[0].text, GetParam().question);
    // ASSERT, since the loop below indexes the recorded messages by the expected count.
    ASSERT_EQ(fixture.ui.messages.size(), GetParam().messages.size());
    for (std::size_t i = 0; i < GetParam().messages.size(); ++i) {
        EXPECT_EQ(fixture.ui.messages[i].title, GetParam().messages[i].title);
        EXPECT_EQ(fixture.ui.messages[i].text, GetParam().messages[i].text);
    }
    EXPECT_FALSE(fs::exists(exportFileOf(fixture)));
}

// Saying no to a plain export ends without a word, while saying no to printing brings up one more
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportDeclined,
    ::testing::Values(
        DeclinedCase { "exportOnly", ExportMode::ExportOnly, u"Do you want to export to text?", {} },
        DeclinedCase {
            "exportAndPrint",
            ExportMode::ExportAndPrint,
            u"Do you want to export to text and print?",
            { { u"Information",
                u"Good! Remember to save the environment and keep the rain forest alive :-)" } } }),
    [](const ::testing::TestParamInfo<DeclinedCase>& info) { return std::string(info.param.name); });

TEST(ExportCommand, ExportOnlyTellsSizeAndFolderAndHasTheFileOpened)
{
    PageSetFixture fixture("demo.guide", demoPages());
    const ExportOutcome outcome
        = ExportGuide(fixture.program, fixture.guide, ExportMode::ExportOnly, fixture.ui);
    EXPECT_TRUE(outcome.openExportFile);
    EXPECT_FALSE(outcome.continueWithPrint);
    EXPECT_EQ(outcome.file.ExportFile, convert::fromPath(exportFileOf(fixture)));
    EXPECT_EQ(testing::readBytes(exportFileOf(fixture)), kDemoExport);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"File exported!");
    // The size shown has to equal the length of the expected text, and the folder is the page
    // set's own, given with its closing slash.
    EXPECT_EQ(fixture.ui.messages[0].text,
              u"demo.guide.txt was created: "
                  + convert::decimal(static_cast<std::int64_t>(kDemoExport.size())) + u" bytes\n\nSaved in: "
                  + fixture.program.ProgramFolder + u"demo_HTML/");
}

TEST(ExportCommand, WithoutAGuidePathStopsSilently)
{
    PageSetFixture fixture("demo.guide", demoPages());
    // Unlike a guide without pages, an empty path is noticed only after the question: one question
    // is recorded, then the command ends with no message and no file.
    fixture.program.GuidePath.clear();
    const ExportOutcome outcome
        = ExportGuide(fixture.program, fixture.guide, ExportMode::ExportOnly, fixture.ui);
    EXPECT_FALSE(outcome.openExportFile);
    EXPECT_EQ(fixture.ui.questions.size(), 1U);
    EXPECT_TRUE(fixture.ui.messages.empty());
    EXPECT_FALSE(fs::exists(exportFileOf(fixture)));
}

TEST(ExportCommand, ReportsAnExportFileThatCannotBeWritten)
{
    PageSetFixture fixture("demo.guide", demoPages());
    // A directory under the export's name makes opening the file fail even where the user may
    // write anywhere. The reason in brackets is the system's own text for that error.
    fs::create_directory(exportFileOf(fixture));
    const ExportOutcome outcome
        = ExportGuide(fixture.program, fixture.guide, ExportMode::ExportAndPrint, fixture.ui);
    EXPECT_FALSE(outcome.openExportFile || outcome.continueWithPrint);
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Error!");
    EXPECT_EQ(fixture.ui.messages[0].text,
              u"The text file could not be written:\n" + convert::fromPath(exportFileOf(fixture))
                  + u"\n(Is a directory)");
}

TEST(PrintCommand, WrapsTheExportInAPageThatPrintsItselfUnderTheWorkFolder)
{
    PageSetFixture fixture("demo.guide", demoPages());
    // The setting is 0, and the page set lies under the program folder. The print page goes to the
    // work folder all the same, in a subfolder named after the guide.
    ASSERT_EQ(fixture.program.StoreHtmlInTemp, 0);
    const ExportOutcome outcome
        = ExportGuide(fixture.program, fixture.guide, ExportMode::ExportAndPrint, fixture.ui);
    EXPECT_TRUE(outcome.continueWithPrint);
    EXPECT_FALSE(outcome.openExportFile);
    EXPECT_TRUE(fixture.ui.messages.empty());

    // Called after the export, as continueWithPrint asks for. The body has to equal the exported
    // bytes, footer included, framed by the lines that make the page print itself when it loads.
    const Text printPage = WritePrintPage(fixture.program, fixture.guide, fixture.ui);
    EXPECT_EQ(printPage, fixture.program.WorkFolder + u"demo_HTML/Tessarine_print.html");
    EXPECT_EQ(testing::readBytes(convert::toPath(printPage)),
              testing::crlfLines(
                  { "<html>", "<head>", "</head>", "<body onload='javascript:window.print();'>", "<pre>" })
                  + kDemoExport + testing::crlfLines({ "</pre>", "</body>", "</html>" }));
    EXPECT_TRUE(fixture.ui.messages.empty());
}

TEST(PrintCommand, ReportsAPrintPageThatCannotBeWritten)
{
    PageSetFixture fixture("demo.guide", demoPages());
    // Names an existing page file as the work folder. No folder can be made below a file, so the
    // write fails, and the empty result tells the caller that there is no page to open.
    fixture.program.WorkFolder = convert::fromPath(fixture.pageSetFolder() / "0001.html") + u"/";
    EXPECT_EQ(WritePrintPage(fixture.program, fixture.guide, fixture.ui), u"");
    ASSERT_EQ(fixture.ui.messages.size(), 1U);
    EXPECT_EQ(fixture.ui.messages[0].title, u"Error!");
}

} // namespace
} // namespace tessarine::searchexport
