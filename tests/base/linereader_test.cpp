#include "base/linereader.h"
#include "base/linewriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <random>

namespace tessarine::convert {
namespace {

using testing::TemporaryFolder;

std::vector<std::string> readAllLines(const std::string& bytes)
{
    TemporaryFolder folder;
    const auto path = folder.path() / "lines.guide";
    testing::writeBytes(path, bytes);
    LineReader reader(path);
    std::vector<std::string> lines;
    Text line;
    do {
        reader.readLine(line);
        lines.push_back(toUtf8(line));
    } while (!reader.atEnd());
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineReaderTest : public ::testing::TestWithParam<LineCase> { };

TEST_P(LineReaderTest, SplitsLinesByTheGuideRules)
{
    EXPECT_EQ(readAllLines(GetParam().bytes), GetParam().lines);
}

// Text held in memory (bytes, or decoded to UTF-16) splits as the file does, and the line found
// around any byte of it is the line that byte belongs to. Only an empty text differs: it holds no
// line, where the reader yields one empty line.
TEST_P(LineReaderTest, TextInMemorySplitsAsTheFileDoes)
{
    const std::string_view bytes = GetParam().bytes;
    const std::u16string wide(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::size_t position = 0;
    std::size_t widePosition = 0;
    while (position < bytes.size()) {
        const std::size_t start = position;
        const std::string_view line = takeLine(bytes, position);
        const std::u16string_view wideLine = takeLine(std::u16string_view(wide), widePosition);
        EXPECT_EQ(std::string(wideLine.begin(), wideLine.end()), line);
        EXPECT_EQ(widePosition, position);
        for (std::size_t at = start; at < start + line.size(); ++at)
            EXPECT_EQ(lineHolding(bytes, at, 0), line) << at;
        lines.emplace_back(line);
    }
    EXPECT_EQ(lines, bytes.empty() ? std::vector<std::string>() : GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineReaderTest,
                         ::testing::Values(LineCase { "lf", "a\nb\n", { "a", "b" } },
                                           LineCase { "crlf", "a\r\nb\r\n", { "a", "b" } },
                                           LineCase { "cronly", "a\rb\r", { "a", "b" } },
                                           LineCase { "mixed", "a\rb\r\nc\nd", { "a", "b", "c", "d" } },
                                           LineCase { "lfcr", "a\n\rb", { "a", "", "b" } },
                                           LineCase { "nulends", std::string("a\0b\n", 4), { "a", "b" } },
                                           LineCase { "nulalone", std::string("\0", 1), { "" } },
                                           LineCase { "finalwithout", "a\nlast", { "a", "last" } },
                                           LineCase { "emptylines", "\n\n", { "", "" } },
                                           LineCase { "empty", "", { "" } },
                                           LineCase { "trailingcr", "x\r", { "x" } }),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LineReader, OnlyLinesStartingWithTheAskedByteAreCopied)
{
    // The fourth line starts on the last byte of the first 64 KiB read.
    const std::string bytes = "@a\nb@\n" + std::string(65528, 'x') + "\n@cd\nef@\n\n@";
    ASSERT_EQ(bytes.find("@cd"), 65535u);
    TemporaryFolder folder;
    const auto path = folder.path() / "lines.guide";
    testing::writeBytes(path, bytes);
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    do {
        reader.readBytesStartingWith('@', line);
        lines.push_back(line);
    } while (!reader.atEnd());
    EXPECT_EQ(lines, (std::vector<std::string> { "@a", "", "", "@cd", "", "", "@" }));
}

// Passing over lines without reading them finds the same lines as reading them all, whatever the
// line ends and wherever the 64 KiB reads cut them.
TEST(LineReader, SkippingToLinesStartingWithAByteFindsTheLinesReadingFinds)
{
    std::mt19937 random(12);
    const std::string alphabet = "@@@nNx\n\n\r\r";
    for (int round = 0; round < 8; ++round) {
        std::string bytes;
        const std::size_t size = round < 4 ? 300000 : 70 + static_cast<std::size_t>(random() % 100);
        while (bytes.size() < size) {
            bytes += alphabet[random() % alphabet.size()];
            if (random() % 97 == 0)
                bytes += '\0';
            if (random() % 5 == 0)
                bytes += std::string(random() % 300, 'y');
        }
        // An "@" on the first byte of the second read, after each kind of line end and after none,
        // at the end of a line without one.
        if (round < 4) {
            bytes.replace(65500, 36, "\n" + std::string(34, 'y'));
            bytes[65535] = std::string("\n\r\0y", 4)[static_cast<std::size_t>(round)];
            bytes[65536] = '@';
        }
        TemporaryFolder folder;
        const auto path = folder.path() / "lines.guide";
        testing::writeBytes(path, bytes);

        std::vector<std::string> expected;
        LineReader reading(path);
        std::string line;
        do {
            reading.readBytesStartingWith('@', line);
            if (!line.empty())
                expected.push_back(line);
        } while (!reading.atEnd());

        std::vector<std::string> skipped;
        LineReader skipping(path);
        while (skipping.readNextLineStartingWith('@', line))
            skipped.push_back(line);
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(skipped, expected) << "round " << round;
    }
}

// Lines had as views into the buffer are the lines readBytes() copies, wherever the 64 KiB reads
// cut a line or its CR LF.
TEST(LineReader, ViewedLinesAreTheCopiedLines)
{
    std::mt19937 random(7);
    const std::string alphabet = "ab\n\r\r";
    for (int round = 0; round < 6; ++round) {
        std::string bytes;
        while (bytes.size() < 200000) {
            bytes += alphabet[random() % alphabet.size()];
            if (random() % 7 == 0)
                bytes += std::string(random() % 400, 'y');
            if (random() % 97 == 0)
                bytes += '\0';
        }
        // A CR on the last byte of the first read, its LF (or none) on the first of the next.
        bytes[65535] = '\r';
        bytes[65536] = round % 2 == 0 ? '\n' : 'z';
        TemporaryFolder folder;
        const auto path = folder.path() / "lines.guide";
        testing::writeBytes(path, bytes);

        std::vector<std::string> copied;
        LineReader copying(path);
        std::string line;
        do {
            copying.readBytes(line);
            copied.push_back(line);
        } while (!copying.atEnd());

        std::vector<std::string> viewed;
        LineReader viewing(path);
        std::string spill;
        do
            viewed.emplace_back(viewing.readBytesView(spill));
        while (!viewing.atEnd());
        EXPECT_EQ(viewed, copied) << "round " << round;
    }
}

TEST(LineReader, CrLfAcrossTheBufferBoundaryIsOneTerminator)
{
    std::string bytes(65535, 'x');
    bytes += "\r\nnext";
    const auto lines = readAllLines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "next");
}

TEST(LineReader, AMissingFileReadsAsOneEmptyLine)
{
    LineReader reader(std::filesystem::path("/nonexistent/tessarine/file"));
    Text line = u"stale";
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_EQ(line, u"");
    EXPECT_TRUE(reader.atEnd());
}

TEST(LineReader, DecodesWindows1252)
{
    TemporaryFolder folder;
    testing::writeBytes(folder.path() / "g", "\xE4\x80\n");
    LineReader reader(folder.path() / "g");
    Text line;
    reader.readLine(line);
    EXPECT_EQ(line, u"\u00E4\u20AC");
}

TEST(LineWriter, WritesWindows1252WithCrLf)
{
    TemporaryFolder folder;
    {
        LineWriter writer(folder.path() / "out");
        writer.writeLine(u"\u00E4\u20AC");
        writer.writeLine(u"");
    }
    EXPECT_EQ(testing::readBytes(folder.path() / "out"), "\xE4\x80\r\n\r\n");
}

TEST(LineWriter, AFileThatCannotBeCreatedSwallowsItsLines)
{
    LineWriter writer(std::filesystem::path("/nonexistent/tessarine/out"));
    EXPECT_FALSE(writer.isOpen());
    writer.writeLine(u"lost");
    EXPECT_FALSE(writer.close());
}

} // namespace
} // namespace tessarine::convert
