#pragma once

#include "testsupport.h"
#include "unpack/packeddata.h"
#include "unpack/unpacklog.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessarine::testing {

// What the "XPK Unpack log" window would have shown.
class RecordingUnpackLog : public unpack::UnpackLog {
public:
    void open(TextView title) override
    {
        titles.emplace_back(title);
        isOpen = true;
    }
    void append(TextView line) override { lines.push_back(convert::toUtf8(line)); }
    void processOneEvent() override { ++eventsProcessed; }
    void close() override { isOpen = false; }

    // The lines without the tick numbers, whose count depends on the machine's speed.
    [[nodiscard]] std::vector<std::string> linesWithoutTicks() const
    {
        std::vector<std::string> kept;
        for (const std::string& line : lines) {
            if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos)
                kept.push_back(line);
        }
        return kept;
    }

    std::vector<Text> titles;
    std::vector<std::string> lines;
    int eventsProcessed = 0;
    bool isOpen = false;
};

// A small guide with two nodes and a link, as the packed fixtures' content. The rule line and the
// repeated words give the run-length and LZ packers something to shrink.
inline std::string sampleGuide(std::string_view title = "Packed")
{
    std::string text = "@database sample.guide\n@node main \"";
    text += title;
    text += "\"\n" + std::string(60, '=')
        + "\nThis guide was packed for a test.\n"
          "See @{\" Second \" link second} too.\n"
        + std::string(60, '=')
        + "\n"
          "@endnode\n@node second \"Second\"\nThe second page, with some repeated text: "
          "repeated text, repeated text, repeated text.\n@endnode\n";
    return text;
}

inline unpack::ByteView bytesOf(std::string_view text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

inline std::string textOf(const unpack::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace tessarine::testing
