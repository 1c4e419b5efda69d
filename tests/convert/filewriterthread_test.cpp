#include "filewriterthread.h"
#include "linewriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

using testing::TemporaryFolder;

// Pages larger than the writer's queue hold the caller up instead of piling up; every byte and
// every file still arrives, in order, and a file that cannot be created loses only its own lines.
TEST(FileWriterThread, WritesEveryFileWholeAndInOrder)
{
    TemporaryFolder folder;
    const std::string longLine(100000, 'x');
    {
        FileWriterThread thread;
        for (int page = 0; page < 3; ++page) {
            LineWriter writer;
            writer.openThrough(thread, folder.path() / ("page" + std::to_string(page)));
            EXPECT_TRUE(writer.isOpen());
            for (int line = 0; line < 120; ++line)
                writer.writeLine(fromAscii(std::to_string(page) + longLine));
            writer.close();
        }
        LineWriter unwritable;
        unwritable.openThrough(thread, folder.path() / "missing" / "page");
        unwritable.writeLine(u"lost");
        unwritable.close();
        LineWriter last;
        last.openThrough(thread, folder.path() / "last");
        last.writeLine(u"end");
        last.close();
        thread.finish();
        EXPECT_EQ(testing::readBytes(folder.path() / "last"), "end\r\n");
    }
    for (int page = 0; page < 3; ++page) {
        const std::string bytes = testing::readBytes(folder.path() / ("page" + std::to_string(page)));
        ASSERT_EQ(bytes.size(), 120 * (longLine.size() + 3));
        EXPECT_EQ(bytes.substr(0, 2), std::to_string(page) + "x");
        EXPECT_EQ(bytes.substr(bytes.size() - 3), "x\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

} // namespace
} // namespace tessarine::convert
