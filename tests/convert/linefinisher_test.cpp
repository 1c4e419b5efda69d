#include "base/cp1252.h"
#include "convert/guidestate.h"
#include "convert/linefinisher.h"
#include "convert/pageformat.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::convert {
namespace {

using testing::TemporaryFolder;

std::vector<std::string> bodyLines(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream stream(page);
    std::string line;
    bool inBody = false;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == encodeCp1252(page::EndDataMarker))
            break;
        if (inBody)
            lines.push_back(line);
        inBody = inBody || line == encodeCp1252(page::StartDataMarker);
    }
    return lines;
}

// Pages far larger than a batch and than what may wait hold the converter up instead of piling up;
// every line still arrives in its page, in order, whether finished or written as read, and a page
// that cannot be created loses only its own lines.
TEST(LineFinisher, WritesEveryPageWholeAndInOrder)
{
    TemporaryFolder folder;
    const std::string longLine(100000, 'x');
    {
        LineFinisher pages;
        for (int page = 0; page < 3; ++page) {
            pages.openPage(folder.path() / ("page" + std::to_string(page)), u"<title>t</title>");
            for (int line = 0; line < 120; ++line) {
                const std::string bytes = std::to_string(page) + "/" + std::to_string(line) + longLine;
                if (line % 2 == 0) {
                    Text text = fromAscii(bytes);
                    pages.finishLine(text);
                    EXPECT_TRUE(text.empty());
                } else {
                    pages.writeBytesLine(bytes);
                }
            }
            pages.closePage();
        }
        pages.openPage(folder.path() / "missing" / "page", u"<title>t</title>");
        pages.writeBytesLine("lost");
        pages.closePage();
        // Written, but no page that reads back.
        ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
        pages.openPage(folder.path() / "fifo", u"<title>t</title>");
        pages.closePage();
        // A regular file there already is written anew, and reads back.
        testing::writeBytes(folder.path() / "last", std::string(5000, 'o'));
        pages.openPage(folder.path() / "last", u"<title>t</title>");
        Text end = u"end";
        pages.finishLine(end);
        pages.closePage();
        pages.wait();
        EXPECT_EQ(bodyLines(testing::readBytes(folder.path() / "last")), std::vector<std::string> { "end" });
        std::vector<Text> names;
        for (const WrittenPage& page : pages.takeWrittenPages())
            names.push_back(page.fileName);
        EXPECT_EQ(names, (std::vector<Text> { u"page0", u"page1", u"page2", u"last" }));
    }
    for (int page = 0; page < 3; ++page) {
        const std::vector<std::string> lines
            = bodyLines(testing::readBytes(folder.path() / ("page" + std::to_string(page))));
        ASSERT_EQ(lines.size(), 120U);
        for (int line = 0; line < 120; ++line)
            EXPECT_EQ(lines[line], std::to_string(page) + "/" + std::to_string(line) + longLine);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

// Each page keeps a copy of its lines that hold a button marker, as written, so the second pass
// need not read it back for them; a page with bytes the copy may have missed keeps none.
TEST(LineFinisher, KeepsTheButtonLinesOfEachPageAsWritten)
{
    TemporaryFolder folder;
    const std::string marker = encodeCp1252(page::ButtonMarker);
    std::vector<WrittenPage> written;
    {
        LineFinisher pages;
        pages.openPage(folder.path() / "0001.html",
                       u"<title>" + Text(page::ButtonMarker) + u" in a title</title>");
        Text line = u"a \u20AC\u4E00 " + Text(page::ButtonMarker) + u" b\nc";
        pages.finishLine(line);
        pages.writeBytesLine("plain");
        Text currency = u"\u00A4 alone";
        pages.finishLine(currency);
        Text late = u"\u00A4\u00A4 " + Text(page::ButtonMarker);
        pages.finishLine(late);
        pages.closePage();
        pages.openPage(folder.path() / "0002.html", u"<title>t</title>");
        pages.writeBytesLine("none here");
        pages.closePage();
        pages.openPage(folder.path() / "0003.html", u"<title>t</title>");
        pages.writeBytesLine(marker + " as read");
        pages.closePage();
        pages.wait();
        written = pages.takeWrittenPages();
    }
    ASSERT_EQ(written.size(), 3u);
    EXPECT_TRUE(written[0].buttonLinesKept);
    EXPECT_EQ(written[0].size, testing::readBytes(folder.path() / "0001.html").size());
    EXPECT_EQ(written[0].buttonLines,
              "<title>" + marker + " in a title</title>\r\n" + "a \x80? " + marker + " b\nc\r\n" + "\xA4\xA4 "
                  + marker + "\r\n");
    EXPECT_TRUE(written[1].buttonLinesKept);
    EXPECT_EQ(written[1].buttonLines, "");
    EXPECT_FALSE(written[2].buttonLinesKept) << "lines written as read are not looked into";
    // A page whose lines were kept is left open for the pass after, the file it names.
    for (const std::size_t page : { 0, 1 }) {
        const int descriptor = written[page].file.release();
        ASSERT_GE(descriptor, 0) << page;
        struct stat open { };
        struct stat named { };
        EXPECT_EQ(::fstat(descriptor, &open), 0);
        EXPECT_EQ(::stat((folder.path() / ("000" + std::to_string(page + 1) + ".html")).c_str(), &named), 0);
        EXPECT_EQ(open.st_ino, named.st_ino);
        ::close(descriptor);
    }
    EXPECT_LT(written[2].file.release(), 0);
}

} // namespace
} // namespace tessarine::convert
