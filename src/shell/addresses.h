#pragma once

#include <QString>
#include <QUrl>

// Page addresses as the viewer forms and compares them. The navigation rules compare addresses as
// text and cut page numbers out of them, so the viewer keeps the string it formed ("file://" + an
// absolute path, blanks and all) and never lets the web view's URL form (percent-encoded, normalised)
// replace it for the same place.
namespace tessarine::shell {

// "file://" + folder + "/" + file name; folder is an absolute path without trailing '/'.
QString pageAddress(const QString& folder, const QString& fileName);
// "file://" + path for an absolute path; anything else stays as it is.
QString fileAddress(const QString& path);

// The web view's URL in the viewer's address form: "file://" + the local path (+ "#" + fragment) for
// files, the URL's own text otherwise.
QString addressFromUrl(const QUrl& url);

// The URL to load for an address: "file://" addresses and plain absolute paths become file URLs (a
// "#" starts a fragment only when no '/' follows it, so a '#' in a folder name stays in the path);
// anything else is parsed as a URL. An empty address gives an empty URL.
QUrl urlFromAddress(const QString& address);

// True when both addresses lead to the same document and fragment.
bool isSameLocation(const QString& first, const QString& second);

// The text after the last '/' or '\'.
QString filePartOfAddress(const QString& address);

// The number of a piece of an address: ".html" removed, then the decimal number at its start
// (blanks and tabs skipped, a sign allowed, 0 when there is no digit).
int pageNumberOfPiece(const QString& piece);
// The number from the file part, whatever follows the page's name: "0003.html#413" is page 3 for
// the counter, the page arrival, Retrace and the Browse buttons alike.
int pageNumberFromFilePart(const QString& address);

// "0012.html" for 12.
QString pageFileName(int pageNumber);

} // namespace tessarine::shell
