/*
 * Keeps a guide's macros in a list searched by lower-cased name, and fills it from "@macro" lines.
 * readMacroLine() first adds a TagTable row for the name and then defines the body, so a full
 * table leaves the macro undefined.
 */
#include "convert/macros.h"

#include "convert/guidestate.h"
#include "convert/warnings.h"

#include <algorithm>

namespace tessarine::convert {

void GuideMacros::define(TextView name, TextView body)
{
    const Text lowerName = toLower(name);
    const auto found = std::find_if(m_macros.begin(), m_macros.end(),
                                    [&](const Macro& macro) { return macro.lowerName == lowerName; });
    if (found != m_macros.end())
        found->body = Text(body);
    else
        m_macros.push_back({ lowerName, Text(body) });
}

const Text* GuideMacros::find(TextView lowerName) const
{
    const auto found = std::find_if(m_macros.begin(), m_macros.end(),
                                    [&](const Macro& macro) { return macro.lowerName == lowerName; });
    // Points into m_macros: a later define() or clear() can invalidate it.
    return found == m_macros.end() ? nullptr : &found->body;
}

void readMacroLine(TagTable& table, GuideState& guide, TextView line)
{
    // 6 is the length of "@macro".
    const TextView definition = trimBlanks(textFrom(line, 6));
    const Text name(trimBlanks(fieldAt(definition, u' ', 0)));
    // The name "hi" gives "@{hi}|hi}||" and a placeholder numbered with the row count before the
    // append.
    Text row = u"@{" + name + u"}|" + name + u"}||" + TagTable::placeholder(table.TagCount());
    if (!table.append(std::move(row))) {
        noteLimitReached(guide, LimitKind::TagTable);
        return;
    }

    // The body is usually written in double quotes, which are not part of it.
    TextView body
        = trimBlanks(definition.substr(std::min(definition.size(), fieldAt(definition, u' ', 0).size())));
    // The size check keeps a lone quote from counting as both opening and closing one.
    if (body.size() >= 2 && body.front() == u'"' && body.back() == u'"')
        body = body.substr(1, body.size() - 2);
    if (!name.empty())
        guide.macros.define(name, body);
}

} // namespace tessarine::convert
