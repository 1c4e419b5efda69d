#include "desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrintDialog>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcDesktop, "tessarine.desktop")

void QtDesktop::showMessage(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

bool QtDesktop::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtDesktop::chooseOpenFile(
    QWidget* parent, const QString& title, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, startFolder, filter);
}

void QtDesktop::openExternally(const QUrl& url)
{
    if (!QDesktopServices::openUrl(url))
        qCInfo(lcDesktop) << "the desktop could not open" << url.toDisplayString();
}

bool QtDesktop::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessarine::shell
