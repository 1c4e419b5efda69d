#include "guidegenerator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

namespace tessarine::bench {

GuideShape shapeForSize(std::uint64_t targetBytes)
{
    GuideShape shape;
    shape.targetBytes = targetBytes;
    const auto megabytes = static_cast<double>(targetBytes) / (1024.0 * 1024.0);
    shape.nodes = std::clamp(static_cast<int>(megabytes * 200.0), 2, 9999);
    shape.links = std::clamp(static_cast<int>(megabytes * 1000.0), 1, 50000);
    return shape;
}

namespace {

const char* const kWords[] = {
    "the",   "amiga", "guide", "node",   "window", "screen",  "disk",    "file",  "memory", "copper",
    "blitter", "chip", "fast",  "library", "device", "workbench", "shell", "script", "icon",  "drawer",
    "volume", "assign", "prefs", "font",   "topaz", "sprite",  "audio",   "paula", "denise", "agnus",
};

std::string nodeName(int index)
{
    return "Node" + std::to_string(index);
}

} // namespace

void writeGuide(const std::string& path, const GuideShape& shape)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 random(12345);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };

    out << "@database bench.guide\n@author Tessarine benchmark\n@$VER: bench.guide 1.0 (16.12.2026)\n";
    out << "@macro em \"@{i}$1@{ui}\"\n@wordwrap\n";

    const std::uint64_t bytesPerNode = shape.targetBytes / static_cast<std::uint64_t>(shape.nodes);
    const int linksPerNode = shape.links / shape.nodes;
    int linksLeft = shape.links - linksPerNode * shape.nodes;
    for (int node = 1; node <= shape.nodes; ++node) {
        const std::string header = node == 1 ? "@node main \"Main\"\n"
                                             : "@node " + nodeName(node) + " \"Title of node " + std::to_string(node) + "\"\n";
        out << header;
        std::uint64_t nodeBytes = header.size();
        int links = linksPerNode + (linksLeft-- > 0 ? 1 : 0);
        while (nodeBytes < bytesPerNode || links > 0) {
            std::string text;
            const int kind = pick(20);
            if (links > 0 && kind < 6) {
                const int target = 1 + pick(shape.nodes);
                const std::string name = target == 1 ? "main" : nodeName(target);
                text = "See @{\"" + std::string(kWords[pick(30)]) + " " + std::to_string(target) + "\" link ";
                if (links % 5 == 0)
                    text += "\"" + name + "\" " + std::to_string(1 + pick(20)) + "}";
                else
                    text += name + "}";
                text += " for the " + std::string(kWords[pick(30)]) + " part.";
                --links;
            } else if (kind == 6) {
                text = "@{b}" + std::string(kWords[pick(30)]) + "@{ub} and @{i}" + kWords[pick(30)] + "@{ui} <tag> @{fg shine}x@{fg text}";
            } else if (kind == 7) {
                text = "Download it from http://aminet.net/pub/" + std::string(kWords[pick(30)]);
            } else if (kind == 8) {
                text = "@{em}" + std::string(kWords[pick(30)]) + " is set off by a macro";
            } else {
                for (int word = 0; word < 10; ++word) {
                    text += kWords[pick(30)];
                    text += ' ';
                }
            }
            text += '\n';
            out << text;
            nodeBytes += text.size();
        }
        out << "@endnode\n";
    }
}

} // namespace tessarine::bench
