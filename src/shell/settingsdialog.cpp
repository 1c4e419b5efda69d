/*
 * Edits the emulator paths, two options and the table of assigns held in the program state. exec()
 * shows the dialog, lets prepare() load the stored configuration into the program state and the
 * widgets, and then waits. Paths and assigns go into the program state as soon as they are chosen,
 * whereas the check boxes are read only in confirm(), which writes the configuration and closes
 * the dialog.
 */
#include "shell/settingsdialog.h"

#include "convert/guidestate.h"
#include "shell/assignsdialog.h"
#include "shell/desktop.h"
#include "shell/fonts.h"
#include "shell/qtext.h"
#include "state/configfile.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace tessarine::shell {

namespace {

// The same text is the default for missing paths in prepare(), and confirm() compares the fields
// with it; the two must stay equal.
const QString NotSet = QStringLiteral("<none>");

QLineEdit* makePathField(QWidget* parent, const QString& name, int y)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(140, y, 400, 16);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    return field;
}

} // namespace

// The window hints ask for a title bar without a close button, which fits the empty reject(): the
// dialog is meant to be left through OK.
SettingsDialog::SettingsDialog(convert::ProgramState& program, Desktop& desktop, bool& firstTimeWarningShown,
                               QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_program(program)
    , m_desktop(desktop)
    , m_firstTimeWarningShown(firstTimeWarningShown)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("Configure Tessarine / WinUAE for XPK Unpacking"));
    setFixedSize(550, 110);
    setFont(secondFont());
    // exec() shows the dialog before it waits, and a window already shown does not become modal:
    // without this the main window went on taking commands, and guides handed over by a second
    // start, while the settings were open.
    setWindowModality(Qt::ApplicationModal);

    auto* emulatorButton = new QPushButton(QStringLiteral("Set WinUAE.exe Path:"), this);
    emulatorButton->setObjectName(QStringLiteral("emulatorButton"));
    emulatorButton->setGeometry(10, 10, 120, 20);
    // Buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in a path
    // field would then click one of them.
    emulatorButton->setAutoDefault(false);
    m_emulatorField = makePathField(this, QStringLiteral("emulatorField"), 12);
    // A first value from memory; prepare() replaces it if the configuration file can be opened.
    m_emulatorField->setText(toQString(program.WinUaePath));

    auto* kickstartButton = new QPushButton(QStringLiteral("Set *.rom (Kickstart):"), this);
    kickstartButton->setObjectName(QStringLiteral("kickstartButton"));
    kickstartButton->setGeometry(10, 35, 120, 20);
    kickstartButton->setAutoDefault(false);
    m_kickstartField = makePathField(this, QStringLiteral("kickstartField"), 37);
    m_kickstartField->setText(toQString(program.KickstartPath));

    auto* okButton = new QPushButton(QStringLiteral("OK and Thank you!"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(430, 82, 110, 20);
    okButton->setAutoDefault(false);

    m_showEmulatorBox = new QCheckBox(QStringLiteral("Show WinUAE window?"), this);
    m_showEmulatorBox->setObjectName(QStringLiteral("showEmulatorBox"));
    m_showEmulatorBox->setGeometry(10, 62, 150, 20);
    m_storeInTempBox = new QCheckBox(QStringLiteral("Store HTML in Temp Directory?"), this);
    m_storeInTempBox->setObjectName(QStringLiteral("storeInTempBox"));
    m_storeInTempBox->setGeometry(10, 82, 200, 20);

    // Between the last check box and the OK button: the table of links into other guides.
    auto* assignsButton = new QPushButton(QStringLiteral("Amiga Volumes and Assigns..."), this);
    assignsButton->setObjectName(QStringLiteral("assignsButton"));
    assignsButton->setGeometry(225, 82, 195, 20);
    assignsButton->setAutoDefault(false);
    connect(assignsButton, &QPushButton::clicked, this, &SettingsDialog::editAssigns);

    connect(emulatorButton, &QPushButton::clicked, this, &SettingsDialog::chooseEmulator);
    connect(kickstartButton, &QPushButton::clicked, this, &SettingsDialog::chooseKickstart);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::confirm);
}

int SettingsDialog::exec()
{
    // Centres the 550 x 110 dialog over its owner by moving the corner 275 left and 55 up from the
    // centre. Without a parent the position is left to the system.
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // Shown before prepare(), so that the warning prepare() may raise appears over a visible
    // dialog.
    show();
    prepare();
    return QDialog::exec();
}

void SettingsDialog::prepare()
{
    convert::ConfigFile file;
    if (file.open(convert::configFilePath(m_program))) {
        file.selectGroup(convert::ConfigGroup);
        m_program.WinUaePath = file.readString(convert::KeyWinUaePath, u"<none>");
        m_program.KickstartPath = file.readString(convert::KeyKickstartPath, u"<none>");
        m_program.ShowWinUaeWindow = file.readInteger(convert::KeyShowWinUaeWindow, 0);
        m_program.StoreHtmlInTemp = file.readInteger(convert::KeyStoreHtmlInTemp, 0);
        // An existing configuration counts as proof that the warning is no longer needed. This has
        // to come before the test below.
        m_firstTimeWarningShown = true;
        m_emulatorField->setText(toQString(m_program.WinUaePath));
        m_kickstartField->setText(toQString(m_program.KickstartPath));
    }
    m_storeInTempBox->setChecked(m_program.StoreHtmlInTemp != 0);
    if (!m_firstTimeWarningShown) {
        m_desktop.showMessage(this, QStringLiteral("Important!"),
                              QStringLiteral("Make sure you at least have WinUAE v2.3.1 installed!\n"
                                             "Might work with lover or above, not tested!\n\n"
                                             "This warning will only be shown once!"));
        // Remembered in the flag, so that opening the settings again does not repeat the message
        // even if no file has been written.
        m_firstTimeWarningShown = true;
    }
    m_showEmulatorBox->setChecked(m_program.ShowWinUaeWindow != 0);
}

// QDialog sends Escape and close requests here. Doing nothing keeps the dialog open, so changes
// already made to the program state are not left behind without confirm() writing them.
void SettingsDialog::reject()
{
}

void SettingsDialog::chooseEmulator()
{
    // The emulator may be a native program without an extension here, so every file can be chosen
    // after the first filter.
    const QString chosen
        = m_desktop.chooseOpenFile(this, QStringLiteral("Set WinUAE.exe Path:"), QStringLiteral("winuae.exe"),
                                   QStringLiteral("Executable File (*.exe);;All files (*)"));
    // An empty answer keeps the previous path and its field.
    if (chosen.isEmpty())
        return;
    // State and field are changed together, since confirm() checks the field but passes on the
    // program state.
    m_program.WinUaePath = toText(chosen);
    m_emulatorField->setText(chosen);
}

void SettingsDialog::chooseKickstart()
{
    // The message comes first, so the user knows which kind of file is wanted before the file box
    // opens.
    m_desktop.showMessage(this, QStringLiteral("Info"),
                          QStringLiteral("Make sure you select a Kickstart Rom OS V1.3 file only"));
    const QString chosen
        = m_desktop.chooseOpenFile(this, QStringLiteral("Set *.rom (OS1.3 Kickstart ONLY!) file:"), QString(),
                                   QStringLiteral("Kickstart .ROM file (*.rom)"));
    if (chosen.isEmpty())
        return;
    m_program.KickstartPath = toText(chosen);
    m_kickstartField->setText(chosen);
}

void SettingsDialog::editAssigns()
{
    AssignsDialog dialog(m_program.assigns, m_desktop, this);
    // The rows are taken over only if the table was accepted; otherwise the program keeps its
    // present assigns.
    if (dialog.exec() == QDialog::Accepted)
        m_program.assigns = dialog.rows();
}

void SettingsDialog::confirm()
{
    if (m_emulatorField->text() == NotSet || m_kickstartField->text() == NotSet) {
        // This only informs. There is no return, so an incomplete configuration is written as well
        // and the dialog still closes.
        m_desktop.showMessage(this, QStringLiteral("Information"),
                              QStringLiteral("You did not configure everything, have it your way, then!"));
    }
    // Stored as 1 or 0, because the options are integers in the configuration; prepare() reads
    // anything but 0 as checked.
    m_program.ShowWinUaeWindow = m_showEmulatorBox->isChecked() ? 1 : 0;
    m_program.StoreHtmlInTemp = m_storeInTempBox->isChecked() ? 1 : 0;
    // Must come after both options are copied, or the old check box states would be written.
    convert::writeConfiguration(m_program);
    accept();
}

} // namespace tessarine::shell
