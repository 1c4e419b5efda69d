#pragma once

#include "base/text.h"

#include <QString>

// The edge between the core's text (UTF-16 in std::u16string) and Qt's. Both hold the same code
// units, so nothing is re-encoded on the way.
namespace tessarine::shell {

inline QString toQString(convert::TextView text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline convert::Text toText(const QString& text)
{
    return text.toStdU16String();
}

} // namespace tessarine::shell

namespace tessarine::shell {

// Removes blanks (U+0020) at both ends; tabs and other white space stay.
inline QString trimBlanks(const QString& text)
{
    return toQString(convert::trimBlanks(toText(text)));
}

} // namespace tessarine::shell
