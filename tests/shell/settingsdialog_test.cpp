// The settings dialog: the first-run warning, the file dialogs, and what "OK and Thank you!" saves.
#include "shell/assignsdialog.h"
#include "shell/settingsdialog.h"
#include "shelltestsupport.h"
#include "state/configfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace tessarine;
using namespace tessarine::testing;

namespace {

// Drives the settings dialog through its named widgets and checks three outcomes: the messages it
// raises, the program state it changes and the configuration file it writes. Each test builds its
// own fixture with a temporary program folder and a desktop that records messages and file
// requests instead of showing them, so tests can run in any order. Most tests get a prepared
// dialog from open() and click its buttons directly. Those that need a running modal loop queue
// their steps on a timer first, because the call that starts the loop returns only when the dialog
// closes.
struct SettingsFixture {
    QTemporaryDir root;
    convert::ProgramState program;
    RecordingDesktop desktop;
    bool warningShown = false;

    // Points the program at the temporary folder, so the dialog writes the very file configPath()
    // names. The trailing slash is part of the value.
    SettingsFixture() { program.ProgramFolder = (root.path() + u'/').toStdU16String(); }

    [[nodiscard]] QString configPath() const { return root.filePath(QStringLiteral("Tessarine.ini")); }
    [[nodiscard]] QByteArray configBytes() const
    {
        // A missing file reads as empty bytes, so a test fails in its comparison. Without the Text
        // flag the line endings arrive as written, which the \r\n checks need.
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens a dialog, runs the steps before it waits, and hands it to the test.
    std::unique_ptr<shell::SettingsDialog> open()
    {
        // The dialog works on the fixture's own state, so the fixture has to outlive it; tests
        // declare it first.
        auto dialog = std::make_unique<shell::SettingsDialog>(program, desktop, warningShown, nullptr);
        dialog->prepare();
        return dialog;
    }
};

template <typename T> T* child(const std::unique_ptr<shell::SettingsDialog>& dialog, const char* name)
{
    // The name must equal the widget's object name and T its class, or findChild gives null, and
    // callers use the result at once.
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

void click(QWidget& dialog, const char* name)
{
    // The click is delivered before this returns, so its effects can be checked on the next line.
    // For a button that opens a modal dialog, it returns only after that dialog has closed.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

void click(const std::unique_ptr<shell::SettingsDialog>& dialog, const char* name)
{
    click(*dialog, name);
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void firstRun_warnsOnceAndConfirmingWritesFile()
    {
        SettingsFixture fixture;
        // Not editable in the dialog; it shows up in the last line of the file, since saving
        // writes the whole configuration.
        fixture.program.LastGuideFolder = u"/home/ann/guides/";
        auto dialog = fixture.open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Configure Tessarine / WinUAE for XPK Unpacking"));
        QCOMPARE(dialog->size(), QSize(550, 110));
        QCOMPARE(fixture.desktop.messages.size(), 1);
        QCOMPARE(fixture.desktop.messages[0].title, QStringLiteral("Important!"));
        QCOMPARE(fixture.desktop.messages[0].text,
                 QStringLiteral(
                     "Make sure you at least have WinUAE v2.3.1 installed!\nMight work with lover or above, "
                     "not tested!\n\nThis warning will only be shown once!"));
        QCOMPARE(child<QLineEdit>(dialog, "emulatorField")->text(), QStringLiteral("<none>"));

        click(dialog, "okButton");
        QCOMPARE(fixture.desktop.messages.size(), 2);
        QCOMPARE(fixture.desktop.messages[1].title, QStringLiteral("Information"));
        QCOMPARE(fixture.desktop.messages[1].text,
                 QStringLiteral("You did not configure everything, have it your way, then!"));
        // The complaint about missing paths does not stop the save or keep the dialog open.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(fixture.configBytes(),
                 QByteArray("\xEF\xBB\xBF\r\n[Configuration]\r\nWinUAE.exe Path = <none>\r\n"
                            "Kickstart .ROM file = <none>\r\nShow WinUAE window? = 0\r\n"
                            "HTML Stored in Temp = 0\r\nLast Used .guide Path = /home/ann/guides/\r\n"));

        auto again = fixture.open();
        QCOMPARE(fixture.desktop.messages.size(), 2);
    }

    void emulatorChosenOnly_warnsAndStillSavesPathAndBoxes()
    {
        SettingsFixture fixture;
        // Keeps the first-run warning out of the list, so messages[0] below is the one from the OK
        // button.
        fixture.warningShown = true;
        auto dialog = fixture.open();
        fixture.desktop.fileAnswers = { QStringLiteral("/opt/emulator/winuae.exe") };
        click(dialog, "emulatorButton");
        QCOMPARE(fixture.desktop.fileRequests.size(), 1);
        QCOMPARE(fixture.desktop.fileRequests[0].title, QStringLiteral("Set WinUAE.exe Path:"));
        QCOMPARE(fixture.desktop.fileRequests[0].startFolder, QStringLiteral("winuae.exe"));
        QVERIFY(fixture.desktop.fileRequests[0].filter.startsWith(QStringLiteral("Executable File (*.exe)")));
        QCOMPARE(child<QLineEdit>(dialog, "emulatorField")->text(),
                 QStringLiteral("/opt/emulator/winuae.exe"));

        child<QCheckBox>(dialog, "showEmulatorBox")->setChecked(true);
        child<QCheckBox>(dialog, "storeInTempBox")->setChecked(true);
        click(dialog, "okButton");
        // One path is still missing, and that is enough for the message.
        QCOMPARE(fixture.desktop.messages.size(), 1);
        QCOMPARE(fixture.desktop.messages[0].text,
                 QStringLiteral("You did not configure everything, have it your way, then!"));
        QCOMPARE(fixture.program.WinUaePath, std::u16string(u"/opt/emulator/winuae.exe"));
        QCOMPARE(fixture.program.ShowWinUaeWindow, 1);
        QCOMPARE(fixture.program.StoreHtmlInTemp, 1);
        const QByteArray bytes = fixture.configBytes();
        QVERIFY(bytes.contains("WinUAE.exe Path = /opt/emulator/winuae.exe\r\n"));
        // Spans two lines on purpose, which also pins their order.
        QVERIFY(bytes.contains("Show WinUAE window? = 1\r\nHTML Stored in Temp = 1\r\n"));
    }

    void cancelledDialogsAndTypedPaths_keepChosenPaths()
    {
        SettingsFixture fixture;
        // Written from a separate state, so the values the dialog shows further down can only have
        // come from the file.
        convert::ProgramState saved;
        saved.ProgramFolder = fixture.program.ProgramFolder;
        saved.WinUaePath = u"/opt/emulator/winuae";
        saved.KickstartPath = u"/home/ann/kick13.rom";
        saved.ShowWinUaeWindow = 1;
        QVERIFY(convert::writeConfiguration(saved));

        auto dialog = fixture.open();
        // warningShown is still false here; the saved configuration is what keeps the first-run
        // warning away.
        QVERIFY(fixture.desktop.messages.isEmpty());
        QCOMPARE(child<QLineEdit>(dialog, "kickstartField")->text(), QStringLiteral("/home/ann/kick13.rom"));
        QVERIFY(child<QCheckBox>(dialog, "showEmulatorBox")->isChecked());

        // No file answers are set, so both requests end without a choice. Only the Kickstart
        // button adds a message of its own.
        click(dialog, "emulatorButton");
        click(dialog, "kickstartButton");
        QCOMPARE(fixture.desktop.messages.size(), 1);
        QCOMPARE(fixture.desktop.messages[0].title, QStringLiteral("Info"));
        QCOMPARE(fixture.desktop.messages[0].text,
                 QStringLiteral("Make sure you select a Kickstart Rom OS V1.3 file only"));
        QCOMPARE(fixture.desktop.fileRequests.size(), 2);
        QCOMPARE(fixture.desktop.fileRequests[1].title,
                 QStringLiteral("Set *.rom (OS1.3 Kickstart ONLY!) file:"));
        QCOMPARE(fixture.desktop.fileRequests[1].filter, QStringLiteral("Kickstart .ROM file (*.rom)"));

        child<QLineEdit>(dialog, "emulatorField")->setText(QStringLiteral("/typed/by/hand"));
        click(dialog, "okButton");
        QCOMPARE(fixture.desktop.messages.size(), 1);
        // Typed text is not taken over: the saved path is the one loaded or chosen through the
        // file dialog.
        QCOMPARE(fixture.program.WinUaePath, std::u16string(u"/opt/emulator/winuae"));
        QVERIFY(fixture.configBytes().contains("WinUAE.exe Path = /opt/emulator/winuae\r\n"));

        // "<none>" typed by hand into a configured field is taken for a missing path.
        auto typed = fixture.open();
        child<QLineEdit>(typed, "kickstartField")->setText(QStringLiteral("<none>"));
        click(typed, "okButton");
        QCOMPARE(fixture.desktop.messages.size(), 2);
        // The field's text decides whether the message appears, while the stored path stays as it
        // was.
        QCOMPARE(fixture.program.KickstartPath, std::u16string(u"/home/ann/kick13.rom"));
    }

    void assigns_editedInTheirOwnDialogAndSavedWithTheSettings()
    {
        SettingsFixture fixture;
        fixture.warningShown = true;
        fixture.program.assigns = { { u"SYS:", u"/amiga/sys" } };
        auto dialog = fixture.open();

        // The table dialog waits for the user; the edits are made while it does.
        const auto whileOpen = [](std::function<void(shell::AssignsDialog&)> edit) {
            // Must be queued before the click that opens the table, as it fires inside that
            // dialog's event loop. The edit is captured by copy because whileOpen has returned by
            // then.
            QTimer::singleShot(0, [edit] {
                auto* assigns = qobject_cast<shell::AssignsDialog*>(QApplication::activeModalWidget());
                QVERIFY(assigns != nullptr);
                edit(*assigns);
                // Ends the dialog if the edit left it open, also after a failed check, which
                // returns from the edit alone. Otherwise the click would never return.
                if (assigns->isVisible())
                    assigns->reject();
            });
        };
        whileOpen([&fixture](shell::AssignsDialog& assigns) {
            QTableWidget* table = assigns.table();
            QCOMPARE(table->rowCount(), 1);
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("/amiga/sys"));
            QTest::mouseClick(assigns.findChild<QPushButton*>(QStringLiteral("addAssignButton")),
                              Qt::LeftButton);
            QCOMPARE(table->rowCount(), 2);
            // The new row's name is open for typing; moving on closes it.
            table->setCurrentCell(1, 1);
            table->item(1, 0)->setText(QStringLiteral("Locale:Help/"));
            table->item(1, 1)->setText(QStringLiteral("/home/ann/Help;/usr/share/help"));
            // A name the configuration file cannot hold keeps the dialog open and says which row.
            table->item(0, 0)->setText(QStringLiteral("SYS=1"));
            // The equals sign separates name and path in the file, so accept() refuses the row.
            // The message counts from one: table row 0 is "Row 1".
            assigns.accept();
            QVERIFY(assigns.isVisible());
            QCOMPARE(fixture.desktop.messages.size(), 1);
            QVERIFY(fixture.desktop.messages[0].text.startsWith(QStringLiteral("Row 1 ")));
            table->item(0, 0)->setText(QStringLiteral("SYS:"));
            assigns.accept();
            QVERIFY(!assigns.isVisible());
        });
        click(dialog, "assignsButton");
        const std::vector<convert::AssignRow> edited
            = { { u"SYS:", u"/amiga/sys" }, { u"Locale:Help/", u"/home/ann/Help;/usr/share/help" } };
        // Accepting the table changes the program state at once, before OK in the settings dialog.
        // A path list with a semicolon stays one string.
        QCOMPARE(fixture.program.assigns, edited);

        // Cancel keeps the table as it was.
        whileOpen([](shell::AssignsDialog& assigns) { assigns.table()->removeRow(0); });
        click(dialog, "assignsButton");
        QCOMPARE(fixture.program.assigns, edited);

        click(dialog, "okButton");
        QVERIFY(fixture.configBytes().endsWith(
            "[Assigns]\r\nSYS: = /amiga/sys\r\nLocale:Help/ = /home/ann/Help;/usr/share/help\r\n"));
    }

    void whileOpen_blocksTheOtherWindows()
    {
        SettingsFixture fixture;
        fixture.warningShown = true;
        shell::SettingsDialog dialog(fixture.program, fixture.desktop, fixture.warningShown, nullptr);
        QWidget* modal = nullptr;
        // Queued before exec(), which blocks until the OK click inside the timer closes the
        // dialog.
        QTimer::singleShot(0, &dialog, [&] {
            modal = QApplication::activeModalWidget();
            click(dialog, "okButton");
        });
        dialog.exec();
        QCOMPARE(modal, &dialog);
    }

    void escape_doesNotCloseDialog()
    {
        SettingsFixture fixture;
        auto dialog = fixture.open();
        // Shown first because a dialog that was never visible would fail the check below whatever
        // Escape did. A plain QDialog hides on this key.
        dialog->show();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SettingsDialogTest test;
    // Runs every private slot as a test and returns the number of failures, so zero means success.
    return QTest::qExec(&test, argc, argv);
}

#include "settingsdialog_test.moc"
