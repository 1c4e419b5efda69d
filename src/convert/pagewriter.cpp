#include "convert/pagewriter.h"

#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/paths.h"
#include "convert/bodyloop.h"
#include "convert/linefinisher.h"
#include "convert/pageformat.h"
#include "convert/runcontext.h"
#include "convert/warnings.h"

namespace tessarine::convert {

NodeLineTitles nodeLineTitles(TextView nodeLine)
{
    NodeLineTitles titles;
    titles.quotedName = Text(fieldAt(nodeLine, u'"', 1));
    if (toLower(left(titles.quotedName, 5)) == u"node ")
        titles.quotedName = removeAll(textFrom(nodeLine, 5), u"\"");
    titles.headText = Text(trimBlanks(textFrom(fieldAt(nodeLine, u'"', 0), 6)));
    if (titles.headText.empty())
        titles.headText = Text(trimBlanks(fieldAt(nodeLine, u'"', 3)));
    return titles;
}

Text pageTitleLine(TextView guideFileName, const NodeLineTitles& titles)
{
    const Text name = removeAll(titles.quotedName, u"''");
    const TextView text = trimBlanks(titles.headText).empty() ? TextView(name) : TextView(titles.headText);
    Text inner = Text(guideFileName) + u" - " + Text(text);
    // The title element holds plain text up to its end tag; a node name holding one would end it
    // early and let the rest of the name become markup, scripts included.
    const Text lowerInner = toLower(inner);
    for (std::size_t at = lowerInner.rfind(u"</title"); at != Text::npos;
         at = at == 0 ? Text::npos : lowerInner.rfind(u"</title", at - 1))
        inner.replace(at, 1, u"&lt;");
    Text line = u"<title>" + inner + u"</title>";
    replaceAll(line, u"  ", u" ");
    return line;
}

void writePageHead(LineWriter& page, TextView titleLine)
{
    forEachPageHeadLine(titleLine, [&](TextView line) { page.writeLine(line); });
}

void writePageFooter(LineWriter& page)
{
    page.writeLine(page::EndDataMarker);
    page.writeLine(u"</pre>");
    page.writeLine(u"</form>");
    page.writeLine(u"</body>");
    page.writeLine(u"</html>");
}

NodePageEnd writeNodePage(RunContext& run, LineReader& guide, LineFinisher& pages, Text& line)
{
    // A node line without name and title opens a page too: the text of its node would be lost
    // otherwise, and every later page would be one number off from the page its links name.
    const NodeLineTitles titles = nodeLineTitles(line);
    GuideState& state = run.guide;
    if (state.PageCount < capacity::MaxPages) {
        ++state.PageCount;
        run.ui.progressSetValue(state.PageCount);
        pages.openPage(toPath(state.pageSetFolder + u'/' + page::pageFileName(state.PageCount)),
                       pageTitleLine(filePart(run.program.GuidePath), titles));
    } else {
        // Beyond four-digit page names the node is still read to its end, so its lines do not leak
        // into the guide-wide commands, but nothing is written.
        noteLimitReached(state, LimitKind::Pages);
    }
    const BodyLoopEnd end = runBodyLoop(run, guide, pages, line);
    pages.closePage();
    switch (end) {
    case BodyLoopEnd::EndOfNode:
        return NodePageEnd::EndOfNode;
    case BodyLoopEnd::NextNode:
        return NodePageEnd::NextNode;
    case BodyLoopEnd::EndOfGuide:
        break;
    }
    return NodePageEnd::EndOfGuide;
}

} // namespace tessarine::convert
