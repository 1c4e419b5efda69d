/*
 * Reads the settings file into a flat list of lines and writes it anew, for the program's
 * settings, the assign table and the viewer's memory. Group lines and key lines share one list in
 * file order; selecting a group only remembers the index of its line, and reads scan from there to
 * the next group line. A group must therefore be selected before reads give anything but defaults.
 * The writer gathers all bytes in memory and touches the disk only in save.
 */
#include "state/configfile.h"

#include "base/linereader.h"
#include "base/paths.h"
#include "state/programinfo.h"
#include "state/programsettings.h"

#include <fstream>
#include <iterator>

namespace tessarine::convert {

namespace {

bool isBlankOrTab(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

TextView trimBlanksAndTabsLeft(TextView text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlankOrTab(text[i]))
        ++i;
    return text.substr(i);
}

TextView trimBlanksAndTabsRight(TextView text)
{
    std::size_t n = text.size();
    while (n > 0 && isBlankOrTab(text[n - 1]))
        --n;
    return text.substr(0, n);
}

bool equalsIgnoringAsciiCase(TextView a, TextView b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower
            = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool ConfigFile::open(TextView path)
{
    m_lines.clear();
    m_group = -1;
    std::ifstream file(toPath(path), std::ios::binary);
    if (!file)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    parse(bytes);
    return true;
}

void ConfigFile::parse(std::string_view bytes)
{
    m_lines.clear();
    m_group = -1;
    Text text;
    if (bytes.size() > 2 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = fromUtf8(bytes.substr(3));
    } else {
        text.reserve(bytes.size());
        // Each byte becomes one code unit, which is what ISO-8859-1 means. The cast matters where
        // char is signed: byte 0xE9 would otherwise turn into 0xFFE9 instead of 0x00E9.
        for (const char byte : bytes)
            text.push_back(static_cast<unsigned char>(byte));
    }
    std::size_t position = 0;
    while (position < text.size()) {
        TextView line = trimBlanksAndTabsLeft(takeLine(TextView(text), position));
        if (!line.empty() && line.front() != u';') {
            Line parsed;
            if (line.front() == u'[') {
                parsed.isGroup = true;
                const std::size_t close = line.find(u']');
                // The name starts after the bracket, so its length is close - 1: in "[Viewer]"
                // close is 7 and six units are taken. Without a closing bracket the rest of the
                // line is the name.
                parsed.name = Text(line.substr(1, close == TextView::npos ? TextView::npos : close - 1));
            } else {
                const std::size_t equals = line.find(u'=');
                // The first '=' splits the line, so a value may hold more of them. A line with
                // none becomes a key with an empty value, because substr with npos takes it whole.
                parsed.name = Text(trimBlanksAndTabsRight(line.substr(0, equals)));
                if (equals != TextView::npos)
                    parsed.value = Text(trimBlanksAndTabsLeft(line.substr(equals + 1)));
            }
            m_lines.push_back(std::move(parsed));
        }
    }
}

// The first group of that name wins. A failed search leaves no group selected, so later reads give
// their defaults rather than values of the group chosen before.
bool ConfigFile::selectGroup(TextView name)
{
    m_group = -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isGroup && equalsIgnoringAsciiCase(m_lines[i].name, name)) {
            m_group = static_cast<std::ptrdiff_t>(i);
            return true;
        }
    }
    return false;
}

Text ConfigFile::readString(TextView key, TextView defaultValue) const
{
    if (m_group < 0)
        return Text(defaultValue);
    // The scan runs in file order, so the first of several equal keys wins.
    for (std::size_t i = static_cast<std::size_t>(m_group) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].isGroup)
            break;
        if (equalsIgnoringAsciiCase(m_lines[i].name, key))
            return Text(trimBlanksAndTabsRight(m_lines[i].value));
    }
    return Text(defaultValue);
}

std::int32_t ConfigFile::readInteger(TextView key, std::int32_t defaultValue) const
{
    // This marker tells an absent key from an empty one: "Key =" goes on to numericValue32, while
    // an absent key gives defaultValue.
    const Text missing = u"\u0001missing";
    const Text value = readString(key, missing);
    if (value == missing)
        return defaultValue;
    return numericValue32(value);
}

std::vector<std::pair<Text, Text>> ConfigFile::keysOfGroup() const
{
    std::vector<std::pair<Text, Text>> keys;
    if (m_group < 0)
        return keys;
    for (std::size_t i = static_cast<std::size_t>(m_group) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].isGroup)
            break;
        keys.emplace_back(m_lines[i].name, Text(trimBlanksAndTabsRight(m_lines[i].value)));
    }
    return keys;
}

// The group line waits for the first key written after it, so a group without keys leaves no trace
// in the file.
void ConfigWriter::selectGroup(TextView name)
{
    m_pendingGroup = Text(name);
}

void ConfigWriter::writeString(TextView key, TextView value)
{
    if (!m_pendingGroup.empty()) {
        m_bytes += "[" + toUtf8(m_pendingGroup) + "]\r\n";
        m_pendingGroup.clear();
    }
    m_bytes += toUtf8(key) + " = " + toUtf8(value) + "\r\n";
}

void ConfigWriter::writeInteger(TextView key, std::int32_t value)
{
    writeString(key, decimal(value));
}

bool ConfigWriter::save(TextView path) const
{
    std::ofstream file(toPath(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
    return static_cast<bool>(file);
}

Text configFilePath(const ProgramSettings& program)
{
    return program.ProgramFolder + ApplicationName + u".ini";
}

// ProgramFolder must be set before this call: it locates the file and is the default for
// LastGuideFolder. When the file cannot be opened, LastGuideFolder, assigns and memory keep their
// values.
void readConfiguration(ProgramSettings& program)
{
    ConfigFile file;
    if (!file.open(configFilePath(program))) {
        program.WinUaePath = u"<none>";
        program.KickstartPath = u"<none>";
        program.ShowWinUaeWindow = 0;
        program.StoreHtmlInTemp = 0;
        return;
    }
    file.selectGroup(ConfigGroup);
    program.WinUaePath = file.readString(KeyWinUaePath, u"<none>");
    program.KickstartPath = file.readString(KeyKickstartPath, u"<none>");
    program.ShowWinUaeWindow = numericValue32(file.readString(KeyShowWinUaeWindow, u"0"));
    program.StoreHtmlInTemp = file.readInteger(KeyStoreHtmlInTemp, 0);
    program.LastGuideFolder = file.readString(KeyLastGuideFolder, program.ProgramFolder);
    program.assigns.clear();
    if (file.selectGroup(AssignGroup)) {
        // The pairs are copies made for this loop, so their texts can be moved out. A line such as
        // "=folder" has an empty name and is skipped.
        for (auto& [name, folders] : file.keysOfGroup()) {
            if (!name.empty())
                program.assigns.push_back({ std::move(name), std::move(folders) });
        }
    }
    // This comes last, since it selects other groups in the same file object.
    program.memory.read(file);
}

bool writeConfiguration(const ProgramSettings& program)
{
    ConfigWriter writer;
    writer.selectGroup(ConfigGroup);
    writer.writeString(KeyWinUaePath, program.WinUaePath);
    writer.writeString(KeyKickstartPath, program.KickstartPath);
    writer.writeInteger(KeyShowWinUaeWindow, program.ShowWinUaeWindow);
    writer.writeInteger(KeyStoreHtmlInTemp, program.StoreHtmlInTemp);
    writer.writeString(KeyLastGuideFolder, program.LastGuideFolder);
    writer.selectGroup(AssignGroup);
    for (const AssignRow& row : program.assigns)
        writer.writeString(row.name, row.folders);
    program.memory.write(writer);
    return writer.save(configFilePath(program));
}

void readEmulatorSettings(ProgramSettings& program)
{
    ConfigFile file;
    if (!file.open(configFilePath(program)))
        return;
    file.selectGroup(ConfigGroup);
    program.WinUaePath = file.readString(KeyWinUaePath, u"<none>");
    program.KickstartPath = file.readString(KeyKickstartPath, u"<none>");
}

} // namespace tessarine::convert
