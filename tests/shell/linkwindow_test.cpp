// The real main window following links into other guides: nested folders, an assign, a missing
// target, Retrace across guides, pages converted before, two guides of one name, and a second start
// of the program handing its guide to the running window.
#include "convert/pagesetstamp.h"
#include "shell/historywindow.h"
#include "shell/singleinstance.h"
#include "shell/webpage.h"
#include "shelltestsupport.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace tessarine;
using namespace tessarine::testing;

namespace {

// Docs/Main.guide holds the links; Docs/Sub/Other.guide, the Main.guide above Docs and
// "Help Files"/Tool.guide are their targets.
QByteArray docsMainGuide()
{
    return "@database Main\n"
           "@node main\n"
           "Docs main page.\n"
           "@{\"Other\" link \"Sub/Other.guide/Part2\" 5}\n"
           "@{\"Up\" link \"/Main.guide/main\"}\n"
           "@{\"Tool\" link \"help:Tool.guide/main\"}\n"
           "@{\"Missing\" link \"Nowhere.guide/main\"}\n"
           "@{\"Two\" link \"Sub/Other.guide/main\"} @{\"Three\" link \"Sub/Other.guide/Part2\" 7}\n"
           "@{\"Picture\" link \"Pics/Photo.iff/main\"}\n"
           "@endnode\n";
}

QByteArray otherGuide()
{
    QByteArray guide = "@database Other\n@node main\nOther main page.\n@endnode\n@node Part2\n";
    for (int line = 1; line <= 80; ++line)
        guide += "Line " + QByteArray::number(line) + " of Part2\n";
    return guide + "@endnode\n";
}

class LinkedGuides {
public:
    LinkedGuides()
    {
        docsMain = viewer.writeFile(QStringLiteral("Amiga/Docs/Main.guide"), docsMainGuide());
        other = viewer.writeFile(QStringLiteral("Amiga/Docs/Sub/Other.guide"), otherGuide());
        topMain = viewer.writeFile(QStringLiteral("Amiga/Main.guide"),
                                   "@database Top\n@node main\nTop level page.\n@endnode\n");
        tool = viewer.writeFile(QStringLiteral("Help Files/Tool.guide"),
                                "@database Tool\n@node main\nTool main page.\n@endnode\n");
        picture = viewer.writeFile(QStringLiteral("Amiga/Docs/Pics/Photo.iff"), "FORM\0\0\0\4ILBM");
        viewer.start({ docsMain });
        viewer.program.assigns = { { u"Help:", toText(viewer.rootPath(QStringLiteral("Help Files"))) } };
        waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"),
                QStringLiteral("Main.guide - main"));
    }

    static convert::Text toText(const QString& text) { return text.toStdU16String(); }

    void waitFor(const QString& folder, const QString& page, const QString& title)
    {
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->windowTitle(), title, Viewer::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.window->currentAddress(), viewer.pageAddress(page, folder),
                                  Viewer::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("document.readyState")).toString(),
                                  QStringLiteral("complete"), Viewer::Timeout);
    }

    void press(const QString& label)
    {
        QVERIFY(
            viewer
                .evaluate(QStringLiteral("(function () {"
                                         "  var b = Array.from(document.querySelectorAll('input.button2'))"
                                         "    .find(function (b) { return b.value === '%1'; });"
                                         "  if (b) b.click();"
                                         "  return !!b; })()")
                              .arg(label))
                .toBool());
    }

    // The text of the page line that the mark for a link's line stands before.
    QString markedLine()
    {
        return viewer
            .evaluate(QStringLiteral(
                "(function () { var m = document.getElementById('tessarine-line');"
                "  return m && m.nextSibling ? m.nextSibling.textContent.split('\\n')[0] : ''; })()"))
            .toString();
    }

    QString bodyText()
    {
        return viewer.evaluate(QStringLiteral("document.body ? document.body.innerText : ''")).toString();
    }

    Viewer viewer;
    QString docsMain;
    QString other;
    QString topMain;
    QString tool;
    QString picture;
};

} // namespace

class LinkWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void links_openOtherGuidesAtNodeAndLineAndRetraceComesBack()
    {
        LinkedGuides guides;
        Viewer& viewer = guides.viewer;
        const QString docsTitle = QStringLiteral("Main.guide - main");

        // Nested folder, node and line, the line taken from the guide since the page lost it.
        guides.press(QStringLiteral("Other"));
        guides.waitFor(QStringLiteral("Other_HTML"), QStringLiteral("0002.html#5"),
                       QStringLiteral("Other.guide - Part2"));
        QTRY_COMPARE_WITH_TIMEOUT(guides.markedLine(), QStringLiteral("Line 5 of Part2"), Viewer::Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(viewer.evaluate(QStringLiteral("window.scrollY")).toDouble() > 0,
                                 Viewer::Timeout);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 2\\2"));
        QCOMPARE(viewer.statusField(0), QStringLiteral("AmigaGuide File: Other.guide"));
        QVERIFY(viewer.isEnabled(QStringLiteral("browseBackAction")));

        viewer.click(QStringLiteral("retraceAction"));
        guides.waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"), docsTitle);
        QCOMPARE(QString::fromStdU16String(viewer.program.GuidePath), guides.docsMain);
        QCOMPARE(viewer.counter(), QStringLiteral("Page: 1\\1"));

        // The parent folder's guide has the same file name: its pages get a folder of their own.
        guides.press(QStringLiteral("Up"));
        guides.waitFor(QStringLiteral("Main_HTML_2"), QStringLiteral("0001.html"), docsTitle);
        // Both guides title their page alike; the text tells them apart once it has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(guides.bodyText().contains(QStringLiteral("Top level page.")),
                                 Viewer::Timeout);
        viewer.click(QStringLiteral("retraceAction"));
        guides.waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"), docsTitle);
        QTRY_VERIFY_WITH_TIMEOUT(guides.bodyText().contains(QStringLiteral("Docs main page.")),
                                 Viewer::Timeout);

        // An assign mapped in the configuration.
        guides.press(QStringLiteral("Tool"));
        guides.waitFor(QStringLiteral("Tool_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Tool.guide - main"));
        QTRY_VERIFY_WITH_TIMEOUT(guides.bodyText().contains(QStringLiteral("Tool main page.")),
                                 Viewer::Timeout);
        viewer.click(QStringLiteral("retraceAction"));
        guides.waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"), docsTitle);
        QCOMPARE(viewer.history().HistoryIndex(), 0);

        // A target that is not there: one message naming the path as written and where it was sought.
        QVERIFY(viewer.desktop.messages.isEmpty());
        guides.press(QStringLiteral("Missing"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.desktop.messages.size(), 1, Viewer::Timeout);
        QCOMPARE(viewer.desktop.messages[0].title, QStringLiteral("Link not followed"));
        QVERIFY(viewer.desktop.messages[0].text.contains(QStringLiteral("\"Nowhere.guide/main\"")));
        QVERIFY(viewer.desktop.messages[0].text.contains(
            viewer.rootPath(QStringLiteral("Amiga/Docs/Nowhere.guide"))));
        QCOMPARE(viewer.window->currentAddress(),
                 viewer.pageAddress(QStringLiteral("0001.html"), QStringLiteral("Main_HTML")));
    }

    void links_reusePagesOfUnchangedGuidesAndTellButtonsApart()
    {
        LinkedGuides guides;
        Viewer& viewer = guides.viewer;
        const QString otherFolder = viewer.pageSetFolder(QStringLiteral("Other_HTML"));

        guides.press(QStringLiteral("Two"));
        guides.waitFor(QStringLiteral("Other_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Other.guide - main"));
        viewer.click(QStringLiteral("retraceAction"));
        guides.waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Main.guide - main"));

        // A page no conversion writes: it stays while the pages are reused, and goes when the guide
        // has changed and is converted again (every run clears the old pages).
        const QString marker = otherFolder + QStringLiteral("/0099.html");
        viewer.writeFile(QStringLiteral("program folder/Other_HTML/0099.html"), "marker");
        // The second button of a line: every button of that line raises the first one's alert.
        guides.press(QStringLiteral("Three"));
        guides.waitFor(QStringLiteral("Other_HTML"), QStringLiteral("0002.html#7"),
                       QStringLiteral("Other.guide - Part2"));
        QTRY_COMPARE_WITH_TIMEOUT(guides.markedLine(), QStringLiteral("Line 7 of Part2"), Viewer::Timeout);
        QVERIFY(QFile::exists(marker));

        // Contents is the first page of the guide shown, not of the one the history began with.
        viewer.click(QStringLiteral("contentsAction"));
        guides.waitFor(QStringLiteral("Other_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Other.guide - main"));

        // The history window brings back the first guide's page in that guide.
        shell::HistoryWindow* history = viewer.window->historyWindow();
        QListWidget* list = history->list();
        QCOMPARE(list->item(0)->text(), QStringLiteral("Main.guide - main|0001.html"));
        list->setCurrentRow(0);
        emit list->itemClicked(list->item(0));
        guides.waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Main.guide - main"));
        QCOMPARE(QString::fromStdU16String(viewer.program.GuidePath), guides.docsMain);

        QFile guide(guides.other);
        QVERIFY(guide.open(QIODevice::Append));
        guide.write("@node added\nAdded later.\n@endnode\n");
        guide.close();
        guides.press(QStringLiteral("Two"));
        guides.waitFor(QStringLiteral("Other_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Other.guide - main"));
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(viewer.guide.PageCount, 3);

        // A picture goes to the desktop's program for it, after a user's click only.
        viewer.window->webPage()->noteUserInput();
        viewer.click(QStringLiteral("retraceAction"));
        guides.waitFor(QStringLiteral("Main_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Main.guide - main"));
        viewer.window->webPage()->noteUserInput();
        guides.press(QStringLiteral("Picture"));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.desktop.opened.size(), 1, Viewer::Timeout);
        QCOMPARE(viewer.desktop.opened[0], QUrl::fromLocalFile(guides.picture));
        QVERIFY(viewer.desktop.messages.isEmpty());
    }

    void secondStart_handsItsGuideToTheRunningWindow()
    {
        LinkedGuides guides;
        Viewer& viewer = guides.viewer;
        QTemporaryDir runtime;
        shell::SingleInstance instance(runtime.filePath(QStringLiteral("Tessarine.socket")));
        QCOMPARE(instance.claim(QString()), shell::SingleInstance::Role::Primary);
        QObject::connect(&instance, &shell::SingleInstance::guideHandedOver, viewer.window.get(),
                         &shell::MainWindow::openHandedOverGuide);
        instance.serve();

        // "tessarine Other.guide" started in Other's folder, as a user would from a shell there.
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(QFileInfo(guides.other).absolutePath());
        second.start(QStringLiteral(TESSARINE_VIEWER), { QStringLiteral("Other.guide") });
        QVERIFY(second.waitForStarted(Viewer::Timeout));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, Viewer::Timeout);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        guides.waitFor(QStringLiteral("Other_HTML"), QStringLiteral("0001.html"),
                       QStringLiteral("Other.guide - main"));
        QCOMPARE(QString::fromStdU16String(viewer.program.GuidePath), guides.other);
        // A guide opened this way starts a history of its own, as one opened from the menu does.
        QCOMPARE(viewer.history().HistoryIndex(), 0);

        // Handed over while a box waits for the user, the guide waits for the box.
        QDialog box(viewer.window.get());
        QTimer::singleShot(0, &box, [&] {
            viewer.window->openHandedOverGuide(guides.topMain);
            QTest::qWait(800);
            QCOMPARE(QString::fromStdU16String(viewer.program.GuidePath), guides.other);
            QVERIFY(box.isVisible());
            box.accept();
        });
        box.exec();
        guides.waitFor(QStringLiteral("Main_HTML_2"), QStringLiteral("0001.html"),
                       QStringLiteral("Main.guide - main"));
        QCOMPARE(QString::fromStdU16String(viewer.program.GuidePath), guides.topMain);
    }
};

int main(int argc, char** argv)
{
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    LinkWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "linkwindow_test.moc"
