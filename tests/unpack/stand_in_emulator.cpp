// Stands in for the emulator in the hand-off tests. Like the real one it gets "-f <config.uae>",
// finds the shared folder through the configuration, and plays the emulated machine's part: it
// unpacks "temp.guide.xpk" in place and reports in "log.txt". It also checks what the program must
// have prepared, and reports problems in the log instead of unpacking.
//
// The test packer's unknown-packer container is a 36-byte header, one 8-byte chunk header and the
// payload; "unpacking" takes the payload out. Built with STAND_IN_NEVER_WRITES_LOG it writes its
// process id and then only waits, ignoring SIGTERM, like an emulator that never boots.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> parseConfig(const std::string& text, std::string& problems)
{
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            problems += "config: last line not ended by CR LF\n";
            break;
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 2;
    }
    return values;
}

// Waits to be ended, but not for ever, should a test fail before it ends the process.
void waitToBeEnded()
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

[[maybe_unused]] std::uint32_t bigEndian32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "-f")
        return 2;
    const std::string config = readAll(argv[2]);
    std::string problems;
    auto values = parseConfig(config, problems);

    const std::string prefix = "rw,TEMP:TEMP:";
    const std::string temp = values["filesystem2"];
    if (temp.rfind(prefix, 0) != 0 || temp.size() < prefix.size() + 2 || temp.substr(temp.size() - 2) != ",0")
        return 3; // no shared folder to report in
    const fs::path shared = temp.substr(prefix.size(), temp.size() - prefix.size() - 2);
    std::ofstream(shared / "stand-in.pid") << getpid() << '\n';

#ifdef STAND_IN_NEVER_WRITES_LOG
    signal(SIGTERM, SIG_IGN);
    waitToBeEnded();
    return 0;
#else
    if (config.find('\xA4') != std::string::npos)
        problems += "config: a placeholder is left\n";
    if (config.rfind("config_description=XPK Unpacker for Tesv\r\n", 0) != 0)
        problems += "config: wrong first line\n";
    if (values["uaehf0"] != temp)
        problems += "config: uaehf0 differs from filesystem2\n";
    if (!fs::is_regular_file(values["kickstart_rom_file"]))
        problems += "config: no Kickstart file at '" + values["kickstart_rom_file"] + "'\n";
    const std::string floppy = values["floppy0"];
    if (!fs::is_regular_file(floppy) || fs::file_size(floppy) != 901120
        || readAll(floppy).substr(0, 4) != std::string("DOS\0", 4))
        problems += "config: no boot disk at '" + floppy + "'\n";
    if (!fs::is_regular_file(shared / "temp.guide.xpk"))
        problems += "no temp.guide.xpk in the shared folder\n";

    std::ofstream log(shared / "log.txt", std::ios::binary);
    log << "xup: unpacking temp.guide.xpk\n" << std::flush;
    // The report stays open while the work is done: a program that took the log as complete as soon
    // as it could open it would end this process before the file is unpacked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (problems.empty()) {
        const fs::path exchange = shared / "temp.guide.xpk";
        const std::string packed = readAll(exchange);
        if (packed.size() >= 44 && packed.compare(0, 4, "XPKF") == 0 && packed.compare(8, 4, "TEST") == 0) {
            const std::string raw = packed.substr(44, bigEndian32(packed, 12));
            std::ofstream(exchange, std::ios::binary | std::ios::trunc) << raw;
            log << "xup: unpacked " << raw.size() << " bytes\n";
        } else {
            log << "xup: cannot unpack this file\n";
        }
    } else {
        log << problems;
    }
    log << "xup: done\n";
    log.close();
    waitToBeEnded();
    return 0;
#endif
}
