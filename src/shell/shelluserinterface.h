#pragma once

#include "convert/userinterface.h"

namespace tessarine::shell {

class Desktop;
class MainWindow;
class ProgressWindow;

// What the conversion asks of the user and hands back to the viewer, in Qt: message boxes and the
// file dialog through the Desktop, the progress window, and the hand-overs to the main window.
class ShellUserInterface : public convert::UserInterface {
public:
    ShellUserInterface(MainWindow& window, Desktop& desktop);

    void showMessage(convert::TextView title, convert::TextView text) override;
    bool askYesNo(convert::TextView title, convert::TextView text) override;
    std::optional<convert::Text> chooseGuideFile(convert::TextView title, convert::TextView startFolder,
                                                 convert::TextView filterLabel,
                                                 convert::TextView filterPatterns) override;

    void progressOpen() override;
    void progressStart(convert::TextView label, std::int32_t maximum) override;
    void progressSetValue(std::int32_t value) override;
    void progressClose() override;

    void conversionAccepted() override;
    void firstPassFinished(const convert::FirstPassReport& report) override;
    void conversionFinished() override;

    [[nodiscard]] ProgressWindow& progressWindow() const { return *m_progress; }

private:
    MainWindow& m_window;
    Desktop& m_desktop;
    ProgressWindow* m_progress = nullptr;
};

} // namespace tessarine::shell
