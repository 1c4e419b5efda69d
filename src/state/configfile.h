#pragma once

#include "base/text.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::convert {

struct ProgramSettings;

// The INI-style configuration file. Reading accepts UTF-8 with a byte-order mark or ISO-8859-1,
// comments, any number of groups, and keys in any letter case; writing always starts with the same
// five-key lines: the mark alone on the first line, the group line, "key = value" lines, CR LF.
class ConfigFile {
public:
    // False when the file cannot be read; every read then returns its default.
    bool open(TextView path);
    // Parses text already in memory (the bytes of a file).
    void parse(std::string_view bytes);
    bool selectGroup(TextView name);
    [[nodiscard]] Text readString(TextView key, TextView defaultValue) const;
    [[nodiscard]] std::int32_t readInteger(TextView key, std::int32_t defaultValue) const;
    // Every key line of the selected group, key and value, in file order; none without a group.
    [[nodiscard]] std::vector<std::pair<Text, Text>> keysOfGroup() const;

private:
    struct Line {
        bool isGroup = false;
        Text name; // group name or key
        Text value;
    };
    std::vector<Line> m_lines;
    std::ptrdiff_t m_group = -1;
};

class ConfigWriter {
public:
    void selectGroup(TextView name);
    void writeString(TextView key, TextView value);
    void writeInteger(TextView key, std::int32_t value);
    [[nodiscard]] const std::string& bytes() const { return m_bytes; }
    // Writes the whole file in one piece; false when it cannot be written.
    bool save(TextView path) const;

private:
    std::string m_bytes = "\xEF\xBB\xBF\r\n";
    Text m_pendingGroup;
};

inline constexpr char16_t ConfigGroup[] = u"Configuration";
inline constexpr char16_t KeyWinUaePath[] = u"WinUAE.exe Path";
inline constexpr char16_t KeyKickstartPath[] = u"Kickstart .ROM file";
inline constexpr char16_t KeyShowWinUaeWindow[] = u"Show WinUAE window?";
inline constexpr char16_t KeyStoreHtmlInTemp[] = u"HTML Stored in Temp";
inline constexpr char16_t KeyLastGuideFolder[] = u"Last Used .guide Path";
// A second group, written only when the table has rows, so the file stays the five-key file
// otherwise. Each key is an assign's name, each value its folders.
inline constexpr char16_t AssignGroup[] = u"Assigns";

// ProgramFolder + "Tessarine.ini".
Text configFilePath(const ProgramSettings& program);

// Start-up: all five settings, the assign table and the viewer's memory; the defaults of an
// unreadable file when it cannot be opened.
void readConfiguration(ProgramSettings& program);
// Exit and the settings dialog: the five-key file, then the assign table when it has rows, then the
// groups of the viewer's memory.
bool writeConfiguration(const ProgramSettings& program);
// Before an XPK unpacking: the two emulator paths again; kept as they are when the file cannot be
// opened.
void readEmulatorSettings(ProgramSettings& program);

} // namespace tessarine::convert
