/*
 * Runs one print at a time for a web view and reports its end through a single signal. print()
 * notes the target, opens the busy window and starts either the page's PDF output or the view's
 * own print. Both completion signals lead to end(), which hides the window and emits finished().
 */
#include "shell/pageprinter.h"

#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace tessarine::shell {

PagePrinter::PagePrinter(QWebEngineView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
{
    // The connection belongs to the page the view holds now, so the view has to keep that page.
    connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& /*filePath*/, bool success) { end(success); });
    connect(m_view, &QWebEngineView::printFinished, this, &PagePrinter::end);
}

PagePrinter::~PagePrinter()
{
    // The dialog is a child of the view's window, which may have been destroyed first; the
    // QPointer is then null and the delete does nothing.
    delete m_progress.data();
}

QProgressDialog* PagePrinter::progressDialog() const
{
    return m_progress.data();
}

bool PagePrinter::print(QPrinter& printer)
{
    if (m_printing)
        return false;
    // Set before the print starts, so that end() accepts its completion signal.
    m_printing = true;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        m_target = printer.outputFileName();
        showProgress(QStringLiteral("Printing to %1...").arg(QFileInfo(m_target).fileName()));
        m_view->page()->printToPdf(m_target, printer.pageLayout(), printer.pageRanges());
    } else {
        m_target = printer.printerName();
        showProgress(QStringLiteral("Printing..."));
        m_view->print(&printer);
    }
    return true;
}

void PagePrinter::showProgress(const QString& text)
{
    // Built on the first print and reused afterwards; if its parent window took it along, the
    // QPointer is null and a new one is made.
    if (!m_progress) {
        m_progress = new QProgressDialog(m_view->window());
        m_progress->setObjectName(QStringLiteral("printProgress"));
        m_progress->setWindowTitle(QStringLiteral("Print"));
        // The web engine cannot be stopped half-way through a page, so there is nothing to cancel.
        m_progress->setCancelButton(nullptr);
        // An empty range makes the bar a busy indicator, since no page count is known.
        m_progress->setRange(0, 0);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        m_progress->setWindowModality(Qt::WindowModal);
    }
    m_progress->setLabelText(text);
    m_progress->show();
}

void PagePrinter::end(bool success)
{
    // Ignores completion signals of prints that were not started through print().
    if (!m_printing)
        return;
    // Cleared before the signal, so slots of finished() already see isPrinting() as false.
    m_printing = false;
    if (m_progress)
        m_progress->hide();
    emit finished(success, m_target);
}

} // namespace tessarine::shell
