/*
 * Checks how guide files are split and decoded into lines and how page lines are written back,
 * using real files in temporary folders. Both read loops read first and ask atEnd afterwards,
 * which is why an empty or missing file counts as one empty line. Two tests place bytes exactly at
 * the end of the first 64 KiB, where a line start or a line end could be lost between two reads.
 */
#include "linereader.h"
#include "linewriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

using testing::TemporaryFolder;

// Writes the bytes to a file and reads them back line by line as UTF-8. The loop runs at least
// once, so "" gives one empty line, while "a\nb\n" gives two lines and no third after the last
// terminator.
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
    // A std::string, so that a row can hold a NUL byte when it is built with an explicit length.
    std::string bytes;
    std::vector<std::string> lines;
};

class LineReaderTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReaderTest, SplitsLinesByTheGuideRules)
{
    EXPECT_EQ(readAllLines(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderTest,
    ::testing::Values(LineCase{"lf", "a\nb\n", {"a", "b"}},
                      LineCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"cronly", "a\rb\r", {"a", "b"}},
                      LineCase{"mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
                      LineCase{"lfcr", "a\n\rb", {"a", "", "b"}},
                      LineCase{"nulends", std::string("a\0b\n", 4), {"a", "b"}},
                      LineCase{"nulalone", std::string("\0", 1), {""}},
                      LineCase{"finalwithout", "a\nlast", {"a", "last"}},
                      LineCase{"emptylines", "\n\n", {"", ""}},
                      LineCase{"empty", "", {""}},
                      LineCase{"trailingcr", "x\r", {"x"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LineReader, OnlyLinesStartingWithTheAskedByteAreCopied)
{
    // The fourth line starts on the last byte of the first 64 KiB read.
    const std::string bytes = "@a\nb@\n" + std::string(65528, 'x') + "\n@cd\nef@\n\n@";
    // Two lines of 3 bytes, 65528 times x and one line feed fill the offsets 0 to 65534, so "@cd"
    // begins at 65535.
    ASSERT_EQ(bytes.find("@cd"), 65535u);
    TemporaryFolder folder;
    const auto path = folder.path() / "lines.guide";
    testing::writeBytes(path, bytes);
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    do {
        // A line that starts with another byte comes back empty but still counts, so entries in
        // the result keep the positions of the lines in the file.
        reader.readBytesStartingWith('@', line);
        lines.push_back(line);
    } while (!reader.atEnd());
    EXPECT_EQ(lines, (std::vector<std::string> { "@a", "", "", "@cd", "", "", "@" }));
}

TEST(LineReader, CrLfAcrossTheBufferBoundaryIsOneTerminator)
{
    // Puts the CR at offset 65535 and the LF at 65536. Taken as two terminators they would add an
    // empty line, and the size check below would see three.
    std::string bytes(65535, 'x');
    bytes += "\r\nnext";
    const auto lines = readAllLines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "next");
}

TEST(LineReader, AMissingFileReadsAsOneEmptyLine)
{
    LineReader reader(std::filesystem::path("/nonexistent/tessarine/file"));
    // Old content shows that a failed read empties the text and does not leave the last line in
    // it.
    Text line = u"stale";
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_EQ(line, u"");
    EXPECT_TRUE(reader.atEnd());
}

TEST(LineReader, DecodesWindows1252)
{
    TemporaryFolder folder;
    // Byte 0x80 is the euro sign in Windows-1252, so copying byte values straight into characters
    // would fail here.
    testing::writeBytes(folder.path() / "g", "\xE4\x80\n");
    LineReader reader(folder.path() / "g");
    Text line;
    reader.readLine(line);
    EXPECT_EQ(line, u"\u00E4\u20AC");
}

TEST(LineWriter, WritesWindows1252WithCrLf)
{
    // The inner block ends the writer's life before the file is read back, as close is not called
    // here.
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
    // Lines may be written without checking isOpen; the loss is reported by close.
    EXPECT_FALSE(writer.close());
}

} // namespace
} // namespace tessarine::convert
