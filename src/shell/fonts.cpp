#include "shell/fonts.h"

#include <QStringList>

namespace tessarine::shell {

QFont firstFont()
{
    // The tool row's captions are sized for a narrow sans face: "monospace" is a real fixed-width
    // face here, whose captions overflow their buttons, so a narrow sans face is asked for directly.
    QFont font;
    font.setFamilies({ QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed"),
                       QStringLiteral("Arial Narrow"), QStringLiteral("Arial") });
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont secondFont()
{
    // "arial", or the faces made to stand in for it; the narrow fallback keeps "Exact" inside its
    // 45 pixels.
    QFont font;
    font.setFamilies({ QStringLiteral("arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans Condensed") });
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace tessarine::shell
