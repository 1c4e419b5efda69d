// How long printing a guide to a PDF file takes, and what it gives: starts the viewer on GUIDE, prints
// the whole guide (or, with "current", its first page) to OUT.pdf through "Print...", and prints the
// time from the command to the finished file and the file's size. Run it offscreen or under a virtual
// X server:
//
//   QT_QPA_PLATFORM=offscreen tessarine-print-timing GUIDE OUT.pdf [whole|current]
#include "convert/guidestate.h"
#include "shell/desktop.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>

using namespace tessarine;

namespace {

QElapsedTimer sincePrint;

class PdfDesktop : public shell::Desktop {
public:
    PdfDesktop(QString pdf, shell::PrintScope scope)
        : m_pdf(std::move(pdf))
        , m_scope(scope)
    {
    }
    void showMessage(QWidget*, const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return true; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void openExternally(const QUrl&) override { }
    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        std::printf("print dialog after %lld ms\n", static_cast<long long>(sincePrint.elapsed()));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        return true;
    }
#ifndef TESSARINE_BENCH_WITHOUT_PRINT_SCOPE
    std::optional<shell::PrintScope> choosePrintScope(QWidget*) override
    {
        return m_scope;
    }
#endif

private:
    QString m_pdf;
    shell::PrintScope m_scope;
};

} // namespace

int main(int argc, char** argv)
{
    shell::prepareWebEngineEnvironment();
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: tessarine-print-timing GUIDE OUT.pdf [whole|current]\n", stderr);
        return 2;
    }
    const QString pdf = QFileInfo(arguments.at(2)).absoluteFilePath();
    const bool current = arguments.size() > 3 && arguments.at(3) == QStringLiteral("current");

    QTemporaryDir root;
    shell::StartupFolders folders;
    folders.programFolder = root.filePath(QStringLiteral("program"));
    folders.workFolder = root.filePath(QStringLiteral("work"));
    folders.dataFolder = shell::platformStartupFolders().dataFolder;
    QDir().mkpath(folders.programFolder);
    convert::ProgramState program;
    convert::GuideState guide;
    shell::prepareProgramState(program, folders);
    PdfDesktop desktop(pdf, current ? shell::PrintScope::CurrentPage : shell::PrintScope::WholeGuide);
    auto window
        = shell::startViewer(program, guide, desktop, { QFileInfo(arguments.at(1)).absoluteFilePath() });
    bool arrived = false;
    QObject::connect(window.get(), &shell::MainWindow::pageArrivalHandled, window.get(),
                     [&] { arrived = true; });
    if (!QTest::qWaitFor([&] { return arrived; }, 60000)) {
        std::fputs("the guide's first page did not arrive\n", stderr);
        return 1;
    }

    bool finished = false;
    bool success = false;
#ifdef TESSARINE_BENCH_WITHOUT_PRINT_SCOPE
    // A viewer that prints only through the view (the whole guide).
    QObject::connect(window->webView(), &QWebEngineView::printFinished, window.get(), [&](bool ok) {
#else
    QObject::connect(window.get(), &shell::MainWindow::printFinished, window.get(), [&](bool ok) {
#endif
        finished = true;
        success = ok;
    });
    sincePrint.start();
    window->findChild<QAction*>(QStringLiteral("printAction"))->trigger();
    if (!QTest::qWaitFor([&] { return finished; }, 600000) || !success) {
        std::fputs("printing did not finish well\n", stderr);
        return 1;
    }
    std::printf("%s: %s printed in %lld ms, %lld bytes\n", qPrintable(pdf),
                current ? "current page" : "whole guide", static_cast<long long>(sincePrint.elapsed()),
                static_cast<long long>(QFileInfo(pdf).size()));
    window->runExitSequence();
    return 0;
}
