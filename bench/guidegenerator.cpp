/*
 * Produces a synthetic AmigaGuide file whose size, node count and link count are set by a
 * GuideShape. A single pass writes a header and then the nodes in order, and each piece of text
 * goes out through line(), which keeps the running byte and line counts. writeNode reads that byte
 * count back to decide when a node has had its share. The wording, link targets and line kinds all
 * draw on one random generator with a constant seed, so adding, removing or reordering a draw
 * changes the text that follows it.
 */
#include "guidegenerator.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace tessarine::bench {

// Works at 200 nodes and 1000 links per megabyte, so about five links a node: 1 MB gives 200 nodes
// and 1000 links. At 50 MB the node figure of 10000 is cut to 9999, while the 50000 links just
// fit.
GuideShape shapeForSize(std::uint64_t targetBytes)
{
    GuideShape shape;
    shape.targetBytes = targetBytes;
    const auto megabytes = static_cast<double>(targetBytes) / (1024.0 * 1024.0);
    // The lower bound also keeps the divisions by the node count in Writer::write() away from
    // zero.
    shape.nodes = std::clamp(static_cast<int>(megabytes * 200.0), 2, 9999);
    shape.links = std::clamp(static_cast<int>(megabytes * 1000.0), 1, 50000);
    return shape;
}

namespace {

// The harness searches for "copper" as a word the guides hold and for "zebra" as one they lack, so
// a change to this list can upset both searches.
const char* const kWords[] = {
    "the",     "amiga",  "guide", "node",    "window", "screen",    "disk",  "file",   "memory", "copper",
    "blitter", "chip",   "fast",  "library", "device", "workbench", "shell", "script", "icon",   "drawer",
    "volume",  "assign", "prefs", "font",    "topaz",  "sprite",    "audio", "paula",  "denise", "agnus",
};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Every node has at least this many body lines, so a link may name any line up to it.
constexpr int kLinesPerNodeAtLeast = 40;
// About the mean length of the lines below, to spread a node's links over its length.
constexpr std::uint64_t kMeanLineBytes = 48;

// Meant for one write() per object: a second call would append another guide to the same stream
// and go on with the old counts.
class Writer {
public:
    Writer(const std::string& path, const GuideShape& shape)
        : m_out(path, std::ios::binary | std::ios::trunc)
        , m_shape(shape)
    {
    }

    GuideCounts write()
    {
        line("@database bench.guide");
        line("@author Tessarine benchmark");
        line("@$VER: bench.guide 1.0 (16.12.2026)");
        line("@macro em \"@{i}$1@{ui}\"");
        line("@wordwrap");
        const std::uint64_t bytesPerNode = m_shape.targetBytes / static_cast<std::uint64_t>(m_shape.nodes);
        // The division leaves a remainder, which the first nodes take one link each. With 50000
        // links over 9999 nodes, each node gets 5 and the first 5 nodes get a sixth.
        const int linksPerNode = m_shape.links / m_shape.nodes;
        const int extraLinks = m_shape.links - linksPerNode * m_shape.nodes;
        for (int node = 1; node <= m_shape.nodes; ++node)
            writeNode(node, bytesPerNode, linksPerNode + (node <= extraLinks ? 1 : 0));
        return m_counts;
    }

private:
    // Returns 0 to count - 1. The count must be at least 1, since it is the divisor.
    int pick(int count) { return static_cast<int>(m_random() % static_cast<unsigned>(count)); }
    const char* word() { return kWords[pick(kWordCount)]; }

    void line(const std::string& text)
    {
        m_out << text << '\n';
        // The extra byte is the newline; the stream is opened in binary mode, so it is not
        // expanded.
        m_counts.bytes += text.size() + 1;
        ++m_counts.lines;
    }

    static std::string nodeName(int index) { return index == 1 ? "main" : "Node" + std::to_string(index); }

    std::string targetName(int index) const
    {
        return m_shape.missingTargets ? "Gone" + std::to_string(index) : nodeName(index);
    }

    // Counts the link as it builds it, so each returned text must be written exactly once. Typical
    // results are @{"copper 17" link Node17} and, for each fifth link, @{"copper 17" link "Node17"
    // 12}.
    std::string link()
    {
        const int target = 1 + pick(m_shape.nodes);
        std::string text = std::string("@{\"") + word() + " " + std::to_string(target) + "\" link ";
        ++m_counts.links;
        if (m_counts.links % 5 == 0) {
            text += "\"" + targetName(target) + "\" " + std::to_string(1 + pick(kLinesPerNodeAtLeast)) + "}";
            ++m_counts.linksWithLine;
        } else {
            text += targetName(target) + "}";
        }
        return text;
    }

    std::string prose(int words)
    {
        std::string text;
        for (int i = 0; i < words; ++i) {
            if (i > 0)
                text += ' ';
            text += word();
        }
        return text;
    }

    void writeNode(int node, std::uint64_t bytesPerNode, int links)
    {
        const std::uint64_t start = m_counts.bytes;
        line(node == 1 ? std::string("@node main \"Main\"")
                       : "@node " + nodeName(node) + " \"Title of node " + std::to_string(node) + "\"");
        int bodyLines = 0;
        // The node goes on until its byte share is used, its links are placed and the minimum of
        // body lines is reached. Links or short lines can therefore carry it past bytesPerNode.
        while (m_counts.bytes - start < bytesPerNode || links > 0 || bodyLines < kLinesPerNodeAtLeast) {
            const std::uint64_t written = m_counts.bytes - start;
            // An estimate of the lines still to come. The inner min stops the unsigned subtraction
            // from wrapping once the node is past its share, and the outer max keeps the argument
            // of pick() above zero.
            const auto linesLeft = static_cast<int>(std::max<std::uint64_t>(
                1, (bytesPerNode - std::min(written, bytesPerNode)) / kMeanLineBytes));
            // The chance of a link is links over linesLeft, which spreads them evenly: a node with
            // 5212 bytes to go has about 108 lines left, so 5 links give 5 in 108. When linesLeft
            // falls to the number of links or below, the test holds for certain, and so the loop
            // ends.
            if (links > 0 && pick(linesLeft) < links) {
                if (links >= 2 && pick(4) == 0) {
                    line("Compare " + link() + " with " + link() + ".");
                    links -= 2;
                } else {
                    line("See " + link() + " for the " + word() + " part.");
                    --links;
                }
            } else {
                otherLine();
            }
            ++bodyLines;
        }
        line("@endnode");
    }

    void otherLine()
    {
        // Out of 40 draws on average, 28 give plain prose, 4 indented prose, 2 each attributes,
        // web addresses and macro calls, and 1 each an empty line and an underlined word.
        const int kind = pick(40);
        if (kind == 0) {
            line("");
        } else if (kind <= 2) {
            line(std::string("@{b}") + word() + "@{ub} and @{i}" + word() + "@{ui} <" + word()
                 + "> @{fg shine}" + word() + "@{fg text}");
        } else if (kind == 3) {
            line(std::string("@{u}") + word() + "@{uu} " + prose(1 + pick(8)));
        } else if (kind <= 5) {
            line(std::string("Download it from ") + (pick(4) == 0 ? "ftp://" : "http://") + "aminet.net/pub/"
                 + word() + (pick(2) == 0 ? "" : " today."));
        } else if (kind <= 7) {
            line(std::string("@{em}") + word() + " is set off by a macro");
        } else if (kind <= 11) {
            line("    " + prose(1 + pick(6)));
        } else {
            line(prose(1 + pick(16)));
        }
    }

    std::ofstream m_out;
    GuideShape m_shape;
    std::mt19937 m_random { 12345 };
    GuideCounts m_counts;
};

} // namespace

GuideCounts writeGuide(const std::string& path, const GuideShape& shape)
{
    // The temporary Writer is destroyed at the end of this statement, which flushes and closes the
    // file before the caller hands it to another process. The Writer does not count nodes, so that
    // figure is filled in below.
    GuideCounts counts = Writer(path, shape).write();
    counts.nodes = shape.nodes;
    return counts;
}

} // namespace tessarine::bench
