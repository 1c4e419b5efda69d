#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tessarine::convert {
struct ProgramState;
}

namespace tessarine::shell {

class Desktop;

// "Configure Tessarine / WinUAE for XPK Unpacking": the emulator program, the Kickstart image, the
// two options, and the table of Amiga volumes and assigns for links into other guides. Only the
// file dialogs change the paths (typing into the fields saves nothing), and only "OK and Thank
// you!" closes it, writing the configuration file.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // firstTimeWarningShown lives for the program run: the "Important!" box comes once, and only while
    // no configuration file can be read.
    SettingsDialog(convert::ProgramState& program, Desktop& desktop, bool& firstTimeWarningShown,
                   QWidget* mainWindow);

    // Shows the dialog, reads the configuration file, warns the first time, and runs until confirmed.
    int exec() override;
    // The steps before the dialog waits: read the file, warn once, set the check boxes.
    void prepare();

public slots:
    // Window-system close and Escape: the dialog closes only through its button.
    void reject() override;

private:
    void chooseEmulator();
    void chooseKickstart();
    void editAssigns();
    void confirm();

    convert::ProgramState& m_program;
    Desktop& m_desktop;
    bool& m_firstTimeWarningShown;
    QLineEdit* m_emulatorField = nullptr;
    QLineEdit* m_kickstartField = nullptr;
    QCheckBox* m_showEmulatorBox = nullptr;
    QCheckBox* m_storeInTempBox = nullptr;
};

} // namespace tessarine::shell
