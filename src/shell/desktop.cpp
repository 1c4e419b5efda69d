/*
 * Puts the viewer's questions and requests to the user through Qt's dialogs, and passes addresses
 * and documents on to the desktop's own programs. The dialogs are modal and run an event loop of
 * their own, so a call returns once the user has answered, while other events of the program go on
 * being handled. Nothing is remembered between calls; the answer is the return value or, for
 * printing, the caller's printer.
 */
#include "shell/desktop.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcDesktop, "tessarine.desktop")

void QtDesktop::showMessage(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

bool QtDesktop::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    // Closing the box with Escape counts as No, so just a click on Yes gives true.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtDesktop::chooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                  const QString& filter)
{
    // The path is empty when the user cancels.
    return QFileDialog::getOpenFileName(parent, title, startFolder, filter);
}

void QtDesktop::openExternally(const QUrl& url)
{
    // A failure goes to the log alone; openDocument() reports it to its caller instead.
    if (!QDesktopServices::openUrl(url))
        qCInfo(lcDesktop) << "the desktop could not open" << url.toDisplayString();
}

bool QtDesktop::openDocument(const QString& path)
{
    // fromLocalFile() keeps a "#" or "?" in a file name as part of the path, where parsing the
    // text as a URL would start a fragment or query.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::choosePrinter(QWidget* parent, QPrinter& printer)
{
    // The dialog works on the caller's printer, so the choices made in it are found there after
    // true.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<PrintScope> QtDesktop::choosePrintScope(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("printScopeDialog"));
    dialog.setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("What do you want to print?"), &dialog));
    auto* currentPage = new QRadioButton(QStringLiteral("Current page"), &dialog);
    currentPage->setObjectName(QStringLiteral("currentPageChoice"));
    // With one choice set from the start, OK has an answer even if the user touches nothing.
    currentPage->setChecked(true);
    layout->addWidget(currentPage);
    auto* wholeGuide = new QRadioButton(QStringLiteral("Whole guide"), &dialog);
    wholeGuide->setObjectName(QStringLiteral("wholeGuideChoice"));
    wholeGuide->setToolTip(QStringLiteral("Every page of the guide as plain text, exported first"));
    layout->addWidget(wholeGuide);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel gives no scope at all, which the caller can tell from either choice.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Radio buttons with the same parent exclude each other, so testing one of the two is enough.
    return wholeGuide->isChecked() ? PrintScope::WholeGuide : PrintScope::CurrentPage;
}

} // namespace tessarine::shell
