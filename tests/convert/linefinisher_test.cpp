#include "base/cp1252.h"
#include "convert/linefinisher.h"
#include "convert/pageformat.h"
#include "convert/pagestore.h"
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
    PageStore store(fromPath(folder.path()));
    {
        LineFinisher pages(store);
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
        for (const TextView name : { u"page0"sv, u"page1"sv, u"page2"sv, u"last"sv })
            EXPECT_TRUE(store.readsBack(name)) << toUtf8(name);
        EXPECT_FALSE(store.readsBack(u"fifo"));
        EXPECT_FALSE(store.readsBack(u"page"));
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

// Each page hands the store a copy of its lines that hold a button marker, as written, and its file
// left open: the store then lists them and anchors the page with its name gone. A page with bytes
// the copy may have missed keeps nothing.
TEST(LineFinisher, HandsTheStoreTheButtonLinesOfEachPageAsWritten)
{
    TemporaryFolder folder;
    const Text marker(page::ButtonMarker);
    PageStore store(fromPath(folder.path()));
    {
        LineFinisher pages(store);
        pages.openPage(folder.path() / "0001.html", u"<title>" + marker + u" in a title</title>");
        Text line = u"a \u20AC\u4E00 " + marker + u" b\nc";
        pages.finishLine(line);
        pages.writeBytesLine("plain");
        Text currency = u"\u00A4 alone";
        pages.finishLine(currency);
        Text late = u"\u00A4\u00A4 " + marker;
        pages.finishLine(late);
        pages.closePage();
        pages.openPage(folder.path() / "0002.html", u"<title>t</title>");
        pages.writeBytesLine("none here");
        pages.closePage();
        pages.openPage(folder.path() / "0003.html", u"<title>t</title>");
        pages.writeBytesLine(encodeCp1252(marker) + " as read");
        pages.closePage();
        pages.wait();
    }
    for (const char* page : { "0001", "0002", "0003" })
        std::filesystem::rename(folder.path() / (std::string(page) + ".html"), folder.path() / page);

    std::vector<std::vector<Text>> listed(3);
    for (std::int32_t page = 1; page <= 3; ++page) {
        const PageStore::Rewrite done = store.rewrite(
            page, { 1 }, [&](TextView line) { listed[page - 1].emplace_back(line); }, PageSizes::Any);
        EXPECT_TRUE(done.taken);
        EXPECT_FALSE(done.failure) << page;
    }
    EXPECT_EQ(listed[0],
              (std::vector<Text> { u"<title>" + marker + u" in a title</title>",
                                   u"a \u20AC? " + marker + u" b", u"\u00A4\u00A4 " + marker }));
    EXPECT_EQ(listed[1], std::vector<Text> {});
    EXPECT_EQ(listed[2], std::vector<Text> {}) << "lines written as read are not looked into";
    EXPECT_EQ(bodyLines(testing::readBytes(folder.path() / "0002")),
              (std::vector<std::string> { "<a name=\"1\"></a>", "none here" }));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "0003.html"));
}

} // namespace
} // namespace tessarine::convert
