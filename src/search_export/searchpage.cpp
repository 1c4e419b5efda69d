#include "searchpage.h"

#include "linereader.h"
#include "linewriter.h"
#include "pageformat.h"
#include "paths.h"

namespace tessarine::searchexport {

namespace {

using convert::Text;
using convert::TextView;

constexpr TextView kMarkOpen = u"<font color=\"yellow\">";
constexpr TextView kMarkClose = u"</font>";

Text marked(TextView term)
{
    return Text(kMarkOpen) + Text(term) + Text(kMarkClose);
}

Text lowered(TextView text)
{
    return convert::toLower(text);
}

// "N pages" with the noun in the singular for one.
Text pagesText(std::int64_t count)
{
    return convert::decimal(count) + (count == 1 ? u" page" : u" pages");
}

Text problemNotes(const SearchOutcome& outcome)
{
    Text notes;
    const auto add = [&notes](const Text& note) {
        notes += notes.empty() ? u" (" : u"; ";
        notes += note;
    };
    if (outcome.hitListFull)
        add(u"only the first " + convert::decimal(SearchHitList::kSlots) + u" hits are listed");
    if (outcome.unreadablePages > 0)
        add(pagesText(outcome.unreadablePages) + u" could not be read");
    if (outcome.stylesheetMissing)
        add(u"the stylesheet guide.css could not be read");
    if (!notes.empty())
        notes += u')';
    return notes;
}

bool isUnreservedInLink(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        return true;
    constexpr std::string_view kKept = "/-._~!$()*+,;=:@";
    return kKept.find(static_cast<char>(byte)) != std::string_view::npos;
}

} // namespace

Text highlightHitLine(TextView line, TextView SearchTerm, bool exact)
{
    Text highlighted = lowered(line);
    if (SearchTerm.empty())
        return highlighted;
    const Text term(convert::trimBlanks(SearchTerm));
    const auto n = static_cast<std::int64_t>(SearchTerm.size());
    if (exact)
        convert::replaceAll(highlighted, u" " + term + u" ", u" " + marked(term) + u" ");
    else
        convert::replaceAll(highlighted, term, marked(term));
    // At the very start or end of the line the word has no blank on its outer side.
    if (convert::left(highlighted, n - 1) == SearchTerm.substr(1)) {
        highlighted = lowered(highlighted);
        convert::replaceAll(highlighted, term + u" ", marked(term) + u" ");
    }
    if (convert::right(highlighted, n - 1) == SearchTerm.substr(0, SearchTerm.size() - 1)) {
        highlighted = lowered(highlighted);
        convert::replaceAll(highlighted, u" " + term, u" " + marked(term));
    }
    return highlighted;
}

Text nodeTitleOfHit(TextView title, TextView guideFileName)
{
    Text prefix = Text(guideFileName) + u" - ";
    if (!convert::startsWith(title, prefix)) {
        // The page writer collapsed double blanks in the whole title line, the file name included.
        convert::replaceAll(prefix, u"  ", u" ");
    }
    if (convert::startsWith(title, prefix))
        title.remove_prefix(prefix.size());
    return Text(convert::trimBlanks(title));
}

Text pageLinkTarget(TextView pagePath)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text target;
    for (const char byte : convert::toUtf8(pagePath)) {
        const auto unit = static_cast<unsigned char>(byte);
        if (isUnreservedInLink(unit)) {
            target.push_back(unit);
            continue;
        }
        target.push_back(u'%');
        target.push_back(static_cast<char16_t>(kHex[unit >> 4]));
        target.push_back(static_cast<char16_t>(kHex[unit & 0x0F]));
    }
    return target;
}

Text htmlText(TextView text)
{
    Text escaped;
    escaped.reserve(text.size());
    for (const char16_t unit : text) {
        switch (unit) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        default:
            escaped.push_back(unit);
        }
    }
    return escaped;
}

bool writeSearchPage(const convert::ProgramState& program, TextView pageFolder, TextView pagePath,
                     const SearchPageContent& content, SearchOutcome& outcome)
{
    namespace page = convert::page;
    const Text stylesheet = program.DataFolder + page::StylesheetName;

    convert::LineWriter writer;
    const bool created = writer.open(convert::toPath(pagePath));
    convert::copyFileReplacing(stylesheet, Text(pageFolder) + page::StylesheetName);
    if (!created)
        return false;

    writer.writeLine(u"<html>");
    writer.writeLine(u"<head>");
    writer.writeLine(page::MetaLine);
    writer.writeLine(page::StylesheetLine);
    writer.writeLine(u"<style>");
    convert::LineReader style;
    if (style.open(convert::toPath(stylesheet))) {
        Text line;
        do {
            style.readLine(line);
            writer.writeLine(line);
        } while (!style.atEnd());
    } else {
        outcome.stylesheetMissing = true;
    }
    writer.writeLine(u"</style>");
    writer.writeLine(u"<title>Search results...</title>");
    writer.writeLine(u"</head>");
    writer.writeLine(u"<body>");
    writer.writeLine(u"<pre>");

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - content.started);
    writer.writeLine(u"<i>Searched for: '" + Text(convert::trimBlanks(content.SearchTerm)) + u"' - "
                     + convert::decimal(outcome.hitCount) + u" hits in " + convert::decimal(elapsed.count())
                     + u"ms" + problemNotes(outcome) + u" </i><br><hr width=\"99%\" noshade><br>");

    // Hits come page by page; the lines naming the page are made once per page.
    const SearchHit* linesOf = nullptr;
    Text linkLine;
    Text fileLine;
    for (const SearchHit& hit : content.hits.hits()) {
        if (linesOf == nullptr || linesOf->pagePath != hit.pagePath || linesOf->title != hit.title) {
            linesOf = &hit;
            linkLine = u"<b><a href='" + pageLinkTarget(hit.pagePath) + u"'>"
                + nodeTitleOfHit(hit.title, content.guideFileName) + u"</a></b>";
            fileLine = u"<font color=\"#666666\"> - in file '" + htmlText(hit.pagePath) + u"'</font>";
        }
        writer.writeLine(linkLine);
        writer.writeLine(u"<i><b>" + highlightHitLine(hit.line, content.SearchTerm, content.exact)
                         + u"</i></b>");
        writer.writeLine(fileLine);
        writer.writeLine(u"<br>");
        writer.writeLine(u"<br>");
    }

    writer.writeLine(u"</pre>");
    writer.writeLine(u"</body>");
    writer.writeLine(u"</html>");
    return writer.close();
}

} // namespace tessarine::searchexport
