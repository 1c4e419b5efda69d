/*
 * Renders the hits of one search as an HTML page whose links carry enough to find and mark the hit
 * line again. writeSearchPage drives the rest: it inlines the stylesheet, writes the summary, then
 * takes the hits in list order and builds link, title and marked line from the small text
 * functions above it. Text is handled in two ways: htmlText escapes what stands between tags,
 * percentEncoded what goes into a link address. The SearchOutcome passes through as shared state,
 * gaining the stylesheet problem before the summary is composed from it.
 */
#include "search_export/searchpage.h"

#include "base/cp1252.h"
#include "base/linereader.h"
#include "base/linewriter.h"
#include "base/paths.h"
#include "convert/pageformat.h"

namespace tessarine::searchexport {

namespace {

using convert::Text;
using convert::TextView;

// "N pages" with the noun in the singular for one.
Text pagesText(std::int64_t count)
{
    return convert::decimal(count) + (count == 1 ? u" page" : u" pages");
}

// Joins the recorded problems into one parenthesis, or gives an empty text when there are none.
// One unreadable page and a missing stylesheet give " (1 page could not be read; the stylesheet
// guide.css could not be read)".
Text problemNotes(const SearchOutcome& outcome)
{
    Text notes;
    // The still empty text tells the first note from later ones: the first opens the parenthesis,
    // the others are set off with a semicolon.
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

// UTF-8, every byte other than ASCII letters, digits and `kept` percent-encoded.
Text percentEncoded(TextView text, std::string_view kept = "-._~")
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text encoded;
    for (const char byte : convert::toUtf8(text)) {
        // char may be signed; without this cast a byte above 0x7F could give a negative index into
        // kHex. The two UTF-8 bytes of "é", C3 and A9, come out as "%C3%A9".
        const auto unit = static_cast<unsigned char>(byte);
        if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9')
            || kept.find(static_cast<char>(unit)) != std::string_view::npos) {
            encoded.push_back(unit);
            continue;
        }
        encoded.push_back(u'%');
        encoded.push_back(static_cast<char16_t>(kHex[unit >> 4]));
        encoded.push_back(static_cast<char16_t>(kHex[unit & 0x0F]));
    }
    return encoded;
}

} // namespace

// Cuts the line at the match spans and escapes the pieces separately. Escaping the whole line
// first would shift the offsets: in "a<b" the term "b" is at 2, but in "a&lt;b" it is at 5.
Text highlightHitLine(TextView line, const TermMatcher& matcher)
{
    const std::string bytes = convert::encodeCp1252(line);
    Text highlighted;
    highlighted.reserve(line.size() + 64);
    std::size_t done = 0;
    // The page bytes stand one for one for the line's characters, so the spans fit the line.
    for (const MatchSpan& span : matcher.matches(bytes)) {
        // The spans come left to right without overlap, so start is never below done and the
        // subtraction cannot wrap.
        highlighted += htmlText(line.substr(done, span.start - done));
        highlighted += u"<mark style=\"";
        highlighted += HitMarkStyle;
        highlighted += u"\">";
        highlighted += htmlText(line.substr(span.start, span.length));
        highlighted += u"</mark>";
        done = span.start + span.length;
    }
    highlighted += htmlText(line.substr(done));
    return highlighted;
}

Text highlightHitLine(TextView line, TextView SearchTerm, bool exact)
{
    // Builds a matcher for this one line. A caller with many lines should build one matcher and
    // use the other overload, as writeSearchPage does.
    return highlightHitLine(line, TermMatcher(SearchTerm, exact));
}

Text nodeTitleOfHit(TextView title, TextView guideFileName)
{
    Text prefix = Text(guideFileName) + u" - ";
    // With the file name "My  Tips.guide" (two blanks) and the title "My Tips.guide - Intro", the
    // first comparison fails; the collapsed prefix then matches and leaves "Intro". A title that
    // has neither prefix is kept whole.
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
    // The kept characters include "/" so that the folders of the path survive. The single quote
    // must stay out of the list, because the link attribute is written in single quotes.
    return percentEncoded(pagePath, "/-._~!$()*+,;=:@");
}

Text hitQuery(std::int32_t lineNumber, TextView SearchTerm, bool exact)
{
    const TextView term = exact ? convert::trimBlanks(SearchTerm) : SearchTerm;
    return u"?" + Text(HitLineKey) + u"=" + convert::decimal(lineNumber) + u"&" + Text(HitTermKey) + u"="
        + percentEncoded(term) + u"&" + Text(HitExactKey) + u"=" + (exact ? u"1" : u"0");
}

// Goes through the text once, so the "&" of an escape it has just written is not escaped again.
// Quotes pass unchanged, which makes the result fit for text between tags but not for attribute
// values.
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
    // The copy is attempted even when the page could not be created, and its result does not
    // affect the return value. stylesheetMissing depends on the read further down, not on this
    // copy.
    convert::copyFileReplacing(stylesheet, Text(pageFolder) + page::StylesheetName);
    if (!created)
        return false;

    writer.writeLine(u"<html>");
    writer.writeLine(u"<head>");
    writer.writeLine(page::MetaLine);
    writer.writeLine(page::StylesheetLine);
    writer.writeLine(u"<style>");
    convert::LineReader style;
    // This has to come before the summary line, since problemNotes reads the stylesheetMissing
    // flag that is set here.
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

    // Measures from content.started up to this point, so the time shown covers inlining the
    // stylesheet but not writing the hits below. The steady clock keeps it from jumping when the
    // system time is changed.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - content.started);
    writer.writeLine(u"<i>Searched for: '" + Text(convert::trimBlanks(content.SearchTerm)) + u"' - "
                     + convert::decimal(outcome.hitCount) + u" hits in " + convert::decimal(elapsed.count())
                     + u"ms" + problemNotes(outcome) + u" </i><br><hr width=\"99%\" noshade><br>");

    // Hits come page by page; what names the page is made once per page.
    const SearchHit* linesOf = nullptr;
    Text linkTarget;
    Text nodeTitle;
    Text fileLine;
    // One matcher serves all the lines, so the term is encoded and its tables are built just once.
    const TermMatcher matcher(content.SearchTerm, content.exact);
    for (const SearchHit& hit : content.hits.hits()) {
        // The title is compared as well as the path, because nodeTitle is derived from it and
        // would otherwise be carried over from the previous hit.
        if (linesOf == nullptr || linesOf->pagePath != hit.pagePath || linesOf->title != hit.title) {
            linesOf = &hit;
            linkTarget = pageLinkTarget(hit.pagePath);
            nodeTitle = nodeTitleOfHit(hit.title, content.guideFileName);
            fileLine = u"<font color=\"#666666\"> - in file '" + htmlText(hit.pagePath) + u"'</font>";
        }
        writer.writeLine(u"<b><a href='" + linkTarget
                         + hitQuery(hit.lineNumber, content.SearchTerm, content.exact) + u"'>" + nodeTitle
                         + u"</a></b>");
        writer.writeLine(u"<i><b>" + highlightHitLine(hit.line, matcher) + u"</i></b>");
        writer.writeLine(fileLine);
        writer.writeLine(u"<br>");
        writer.writeLine(u"<br>");
    }

    writer.writeLine(u"</pre>");
    writer.writeLine(u"</body>");
    writer.writeLine(u"</html>");
    // The single writeLine calls are not checked; the result of close decides what the caller is
    // told.
    return writer.close();
}

} // namespace tessarine::searchexport
