#pragma once

#include "base/paths.h"
#include "base/text.h"
#include "convert/conversionrun.h"
#include "convert/guidestate.h"
#include "convert/userinterface.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine::testing {

using convert::Text;
using convert::TextView;

// Records what a run would have shown, so tests can assert on messages and hand-overs.
class RecordingUserInterface : public convert::UserInterface {
public:
    struct Message {
        Text title;
        Text text;
    };

    void showMessage(TextView title, TextView text) override
    {
        messages.push_back({ Text(title), Text(text) });
    }
    bool askYesNo(TextView title, TextView text) override
    {
        questions.push_back({ Text(title), Text(text) });
        return answerYes;
    }
    std::optional<Text> chooseGuideFile(TextView, TextView startFolder, TextView, TextView) override
    {
        dialogStartFolders.emplace_back(startFolder);
        return chosenFile;
    }
    void progressStart(TextView label, std::int32_t maximum) override
    {
        progressLabel = Text(label);
        progressMaximum = maximum;
    }
    void firstPassFinished(const convert::FirstPassReport& report) override
    {
        firstPass.push_back(report);
        if (onFirstPassFinished)
            onFirstPassFinished();
    }

    std::vector<Message> messages;
    std::vector<Message> questions;
    std::vector<Text> dialogStartFolders;
    std::vector<convert::FirstPassReport> firstPass;
    std::optional<Text> chosenFile;
    bool answerYes = true;
    // Lets a test look at the tables between the first pass and the resolution pass.
    std::function<void()> onFirstPassFinished;
    Text progressLabel;
    std::int32_t progressMaximum = -1;
};

// A fresh folder under the system temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessarine-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    // The folder as program text, with a trailing '/'.
    [[nodiscard]] Text text() const { return convert::withTrailingSlash(convert::fromPath(m_path)); }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Joins lines with CR LF, each line ended, as pages and guides are written.
inline std::string crlfLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The lines of a file as raw bytes, split at CR LF (the last line may lack its terminator).
inline std::vector<std::string> fileLines(const std::filesystem::path& path)
{
    const std::string bytes = readBytes(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A program state whose folders are inside one temporary folder: ProgramFolder and WorkFolder are
// sub-folders, DataFolder is the project's data folder.
struct ConversionFixture {
    TemporaryFolder root;
    convert::ProgramState program;
    convert::GuideState guide;
    RecordingUserInterface ui;
    // Packed guides reach this unpacker; without one they end the run at the intake.
    convert::GuideUnpacker* unpacker = nullptr;
    convert::RunResult lastRun;

    ConversionFixture()
    {
        program.ProgramFolder = root.text() + u"program/";
        program.WorkFolder = root.text() + u"work/";
        program.CacheFolder = root.text() + u"cache/";
        program.DataFolder = convert::withTrailingSlash(convert::fromUtf8(TESSARINE_DATA_DIR));
        std::filesystem::create_directories(convert::toPath(program.ProgramFolder));
        std::filesystem::create_directories(convert::toPath(program.WorkFolder));
    }

    // Writes a guide into the fixture's "guides" folder and returns its path as program text.
    Text writeGuide(const std::string& fileName, std::string_view bytes)
    {
        const std::filesystem::path path = root.path() / "guides" / fileName;
        writeBytes(path, bytes);
        return convert::fromPath(path);
    }

    // Converts the guide as a command-line path; the whole result, failure included, stays in
    // lastRun.
    convert::RunOutcome convert(const Text& guidePath)
    {
        program.GuidePath = guidePath;
        program.pathFromCommandLine = true;
        convert::RunContext run { program, guide, ui, unpacker };
        lastRun = convert::ConvertGuide(run);
        return lastRun.outcome;
    }

    [[nodiscard]] std::filesystem::path pageSetFolder() const { return convert::toPath(guide.pageSetFolder); }
    [[nodiscard]] std::vector<std::string> pageLines(const std::string& pageName) const
    {
        return fileLines(pageSetFolder() / pageName);
    }
};

// The lines of a page as the page writer lays them out: header with this title line, the data
// markers around the body, footer.
inline std::vector<std::string> pageFileLines(const std::string& titleLine,
                                              const std::vector<std::string>& body)
{
    std::vector<std::string> lines = {
        "<html>",
        "<head>",
        "",
        "<!-- Converted with Brindlewick (Tessarine) by Hollowmere - v1.36 (16 Apr 2017) -->",
        "<!-- Visit 'https://tessarine.example.org/' for software updates -->",
        "",
        titleLine,
        "<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>",
        "<link href=\"guide.css\" rel=\"stylesheet\" type=\"text/css\">",
        "</head>",
        "<body>",
        "<form>",
        "<pre>",
        "<!-- Start actual data -->",
    };
    lines.insert(lines.end(), body.begin(), body.end());
    for (const char* footer : { "<!-- End actual data -->", "</pre>", "</form>", "</body>", "</html>" })
        lines.emplace_back(footer);
    return lines;
}

// The body lines of a page, between the two data markers.
inline std::vector<std::string> bodyLines(const std::vector<std::string>& pageLines)
{
    std::vector<std::string> body;
    bool inData = false;
    for (const std::string& line : pageLines) {
        if (line == "<!-- End actual data -->")
            break;
        if (inData)
            body.push_back(line);
        if (line == "<!-- Start actual data -->")
            inData = true;
    }
    return body;
}

} // namespace tessarine::testing
