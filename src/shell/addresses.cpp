#include "shell/addresses.h"

#include "base/text.h"
#include "shell/qtext.h"

namespace tessarine::shell {

namespace {

// The third slash of a file address comes from the path itself, which therefore has to be
// absolute.
const QString FileScheme = QStringLiteral("file://");

} // namespace

QString pageAddress(const QString& folder, const QString& fileName)
{
    return FileScheme + folder + u'/' + fileName;
}

QString fileAddress(const QString& path)
{
    return path.startsWith(u'/') ? FileScheme + path : path;
}

QString addressFromUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.toString(QUrl::FullyEncoded);
    // toLocalFile gives the decoded path without any query, so just the fragment is added back.
    QString address = FileScheme + url.toLocalFile();
    if (url.hasFragment())
        address += u'#' + url.fragment(QUrl::FullyDecoded);
    return address;
}

QUrl urlFromAddress(const QString& address)
{
    if (address.isEmpty())
        return {};
    QString path;
    if (address.startsWith(FileScheme))
        path = address.mid(FileScheme.size());
    else if (address.startsWith(u'/'))
        path = address;
    else
        return QUrl(address, QUrl::TolerantMode);

    QString fragment;
    const qsizetype hash = path.lastIndexOf(u'#');
    // A "#" with a "/" after it belongs to a folder name: "/C#/0001.html" has no fragment, while
    // "/C#/0001.html#5" has the fragment "5".
    const bool hasFragment = hash >= 0 && !path.mid(hash + 1).contains(u'/');
    if (hasFragment) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    // fromLocalFile takes the path literally, so "?" and "%" in it are characters of the name, not
    // URL syntax.
    QUrl url = QUrl::fromLocalFile(path);
    if (hasFragment)
        url.setFragment(fragment, QUrl::DecodedMode);
    return url;
}

bool isSameLocation(const QString& first, const QString& second)
{
    if (first == second)
        return true;
    const auto normalised = [](const QString& address) {
        return urlFromAddress(address).adjusted(QUrl::NormalizePathSegments);
    };
    return normalised(first) == normalised(second);
}

QString filePartOfAddress(const QString& address)
{
    // With neither separator present both searches give -1, the cut becomes 0, and the whole
    // address is returned.
    const qsizetype cut = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
    return address.mid(cut + 1);
}

int pageNumberOfPiece(const QString& piece)
{
    QString text = piece;
    text.remove(QStringLiteral(".html"));
    return convert::numericValue32(toText(text));
}

int pageNumberFromFilePart(const QString& address)
{
    return pageNumberOfPiece(filePartOfAddress(address));
}

// Adds the suffix that pageNumberOfPiece removes, so the two have to change together.
QString pageFileName(int pageNumber)
{
    return toQString(convert::fourDigits(pageNumber)) + QStringLiteral(".html");
}

} // namespace tessarine::shell
