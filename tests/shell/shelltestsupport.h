#pragma once

#include "convert/guidestate.h"
#include "shell/desktop.h"
#include "shell/history.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>

namespace tessarine::testing {

// Answers every question at once and records it, so no box or dialog waits for a user.
class RecordingDesktop : public shell::Desktop {
public:
    struct Message {
        QString title;
        QString text;
    };
    struct FileRequest {
        QString title;
        QString startFolder;
        QString filter;
    };

    void showMessage(QWidget*, const QString& title, const QString& text) override
    {
        messages.append({ title, text });
        // A look at the program while the box would be up, in the middle of the work that raised it.
        if (whileMessageShown)
            whileMessageShown(messages.last());
    }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        questions.append({ title, text });
        return answerYes;
    }
    QString chooseOpenFile(QWidget*, const QString& title, const QString& startFolder,
                           const QString& filter) override
    {
        fileRequests.append({ title, startFolder, filter });
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    void openExternally(const QUrl& url) override { opened.append(url); }
    // Prints to printFile as a PDF; cancels when it is empty.
    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        ++printRequests;
        if (printFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        return true;
    }

    std::optional<shell::PrintScope> choosePrintScope(QWidget*) override
    {
        ++printScopeRequests;
        return printScope;
    }

    QList<Message> messages;
    QList<Message> questions;
    bool answerYes = true;
    QList<FileRequest> fileRequests;
    QStringList fileAnswers;
    QList<QUrl> opened;
    std::function<void(const Message&)> whileMessageShown;
    int printRequests = 0;
    QString printFile;
    int printScopeRequests = 0;
    std::optional<shell::PrintScope> printScope = shell::PrintScope::WholeGuide;
};

// A viewer whose program and work folders lie in a temporary folder; the program folder's path holds a
// blank, so every page address does too.
class Viewer {
public:
    static constexpr int Timeout = 30000;

    Viewer() { QDir().mkpath(programFolder()); }

    [[nodiscard]] QString programFolder() const
    {
        return m_root.filePath(QStringLiteral("program folder")) + u'/';
    }
    [[nodiscard]] QString workFolder() const { return m_root.filePath(QStringLiteral("work")) + u'/'; }
    [[nodiscard]] QString rootPath(const QString& relative) const { return m_root.filePath(relative); }
    [[nodiscard]] QString pageSetFolder(const QString& name = QStringLiteral("Manual_HTML")) const
    {
        return programFolder() + name;
    }
    [[nodiscard]] QString pageAddress(const QString& fileName,
                                      const QString& name = QStringLiteral("Manual_HTML")) const
    {
        return QStringLiteral("file://") + pageSetFolder(name) + u'/' + fileName;
    }

    // Writes a file under the temporary folder and returns its absolute path.
    QString writeFile(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        return path;
    }

    void start(const QStringList& arguments = {})
    {
        shell::StartupFolders folders;
        folders.programFolder = programFolder();
        folders.workFolder = workFolder();
        folders.dataFolder = QStringLiteral(TESSARINE_DATA_DIR);
        folders.cacheFolder = m_root.filePath(QStringLiteral("cache"));
        shell::prepareProgramState(program, folders);
        window = shell::startViewer(program, guide, desktop, arguments);
    }

    // Waits until the conversion running now, if any, has ended and the window has taken its result.
    [[nodiscard]] bool waitForConversion() const
    {
        return QTest::qWaitFor([this] { return !window->isConverting(); }, Timeout);
    }

    template <typename T> T* child(const QString& name) const { return window->findChild<T*>(name); }
    [[nodiscard]] QAction* action(const QString& name) const { return child<QAction>(name); }
    [[nodiscard]] QAbstractButton* button(const QString& actionName) const
    {
        return child<QAbstractButton>(actionName + QStringLiteral("Button"));
    }
    [[nodiscard]] bool isEnabled(const QString& actionName) const { return button(actionName)->isEnabled(); }
    void click(const QString& actionName) const { QTest::mouseClick(button(actionName), Qt::LeftButton); }
    [[nodiscard]] QString counter() const { return child<QLabel>(QStringLiteral("pageCounter"))->text(); }
    [[nodiscard]] QString statusField(int field) const
    {
        return child<QLabel>(QStringLiteral("statusField%1").arg(field))->text();
    }
    [[nodiscard]] const shell::History& history() const { return window->history(); }
    // The widget that takes the web view's mouse and key input.
    [[nodiscard]] QWidget* viewInput() const
    {
        QWidget* proxy = window->webView()->focusProxy();
        return proxy != nullptr ? proxy : window->webView();
    }

    // Runs a script in the shown page and returns its value.
    QVariant evaluate(const QString& script) const
    {
        QVariant result;
        bool done = false;
        window->webView()->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, Timeout))
            qWarning("the script did not finish: %s", qPrintable(script));
        return result;
    }

    QTemporaryDir m_root;
    convert::ProgramState program;
    convert::GuideState guide;
    RecordingDesktop desktop;
    std::unique_ptr<shell::MainWindow> window;
};

// Four nodes; the first holds a link to the third. The link becomes a button once body lines are
// converted; the tests that press it say so when it is still text.
inline QByteArray manualGuide()
{
    return "@database Manual.guide\r\n"
           "@author Tester\r\n"
           "@node main \"Manual\"\r\n"
           "Main page of the manual.\r\n"
           "@{\"Third page\" link three}\r\n"
           "@endnode\r\n"
           "@node two \"Second\"\r\n"
           "Second page.\r\n"
           "@endnode\r\n"
           "@node three \"Third\"\r\n"
           "Third page.\r\n"
           "@endnode\r\n"
           "@node four \"Fourth\"\r\n"
           "Fourth page.\r\n"
           "@endnode\r\n";
}

} // namespace tessarine::testing

// Waits until the named page has arrived: its title is the window's title and the address is the one
// the viewer formed for it.
#define WAIT_FOR_PAGE(viewer, fileName, title)                                                               \
    do {                                                                                                     \
        QTRY_COMPARE_WITH_TIMEOUT((viewer).window->windowTitle(), QString(title),                            \
                                  tessarine::testing::Viewer::Timeout);                                      \
        QCOMPARE((viewer).window->currentAddress(), (viewer).pageAddress(fileName));                         \
    } while (false)
