#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QPrinter;
class QProgressDialog;
class QWebEngineView;

namespace tessarine::shell {

// Prints the page a web view shows. A printer set to write a PDF file gets the web engine's own PDF,
// whose text stays text (selectable, searchable, small), instead of the pictures of pages that
// printing through a QPrinter makes; any other printer gets the view's own print. A busy window
// says that the printing runs, since a long page takes a while.
class PagePrinter : public QObject {
    Q_OBJECT
public:
    explicit PagePrinter(QWebEngineView* view, QObject* parent = nullptr);
    ~PagePrinter() override;

    // Starts printing; false when a print is still running. The printer must stay until finished().
    bool print(QPrinter& printer);
    [[nodiscard]] bool isPrinting() const { return m_printing; }
    [[nodiscard]] QProgressDialog* progressDialog() const;

signals:
    // The print has ended; `target` is the PDF file, or the printer's name.
    void finished(bool success, const QString& target);

private:
    void showProgress(const QString& text);
    void end(bool success);

    QWebEngineView* m_view;
    QPointer<QProgressDialog> m_progress;
    QString m_target;
    bool m_printing = false;
};

} // namespace tessarine::shell
