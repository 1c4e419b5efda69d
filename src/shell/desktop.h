#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class QPrinter;
class QWidget;

namespace tessarine::shell {

// What "Print..." prints: the page shown, or the whole guide as text (through its print page).
enum class PrintScope { CurrentPage, WholeGuide };

// Everything the viewer asks of the desktop that waits for the user or leaves the program: message
// boxes, the open-file dialog, and handing an address or a document to the desktop's default
// program. The viewer gets one through its constructor, so tests answer without blocking.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual void showMessage(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // An empty string when cancelled. filter is in Qt's form: "Label (*.a *.b)".
    virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                   const QString& filter)
        = 0;
    // Web addresses go to the web browser, local files to their default program; nothing is reported
    // when it fails.
    virtual void openExternally(const QUrl& url) = 0;
    // A local file that is not a guide, for the program the desktop opens its kind with; false when
    // none could be started.
    virtual bool openDocument(const QString& path)
    {
        openExternally(QUrl::fromLocalFile(path));
        return true;
    }
    // The print dialog for a page that asked to be printed; false when cancelled. On true the printer
    // is set up as the user chose and the page is printed on it.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // Asks what to print; nullopt when cancelled.
    virtual std::optional<PrintScope> choosePrintScope(QWidget* parent) = 0;
};

// The desktop itself: QMessageBox, QFileDialog, QDesktopServices, QPrintDialog.
class QtDesktop : public Desktop {
public:
    void showMessage(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                           const QString& filter) override;
    void openExternally(const QUrl& url) override;
    bool openDocument(const QString& path) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    std::optional<PrintScope> choosePrintScope(QWidget* parent) override;
};

} // namespace tessarine::shell
