#pragma once

#include "base/text.h"
#include "convert/pageformat.h"

namespace tessarine::convert {

class LineFinisher;
class LineReader;
class LineWriter;
struct RunContext;

// Name and title texts of a node line (fields cut at double quotes).
struct NodeLineTitles {
    Text quotedName;
    Text headText;
};
NodeLineTitles nodeLineTitles(TextView nodeLine);

// The "<title>" line of a page for a guide file named guideFileName.
Text pageTitleLine(TextView guideFileName, const NodeLineTitles& titles);

// The head every generated page shares, "<html>" to "<pre>", with its title line; the start-of-data
// marker follows it on node pages, the index page's two note lines come first. Each line is handed
// to `write` in turn.
template <typename Write> void forEachPageHeadLine(TextView titleLine, Write write)
{
    write(u"<html>");
    write(u"<head>");
    write(u"");
    write(page::convertedWithLine());
    write(page::updatePageLine());
    write(u"");
    write(titleLine);
    write(page::MetaLine);
    write(page::StylesheetLine);
    write(u"</head>");
    write(u"<body>");
    write(u"<form>");
    write(u"<pre>");
}
void writePageHead(LineWriter& page, TextView titleLine);
// "<!-- End actual data -->" and the closing tags.
void writePageFooter(LineWriter& page);

enum class NodePageEnd { EndOfNode, NextNode, EndOfGuide };

// Called by the main pass with a node line. Opens the next page through `pages`, converts the node's
// body into it and closes it. Afterwards `line` is the node's end line or the next node line as read,
// or "" when the guide ended inside the node.
NodePageEnd writeNodePage(RunContext& run, LineReader& guide, LineFinisher& pages, Text& line);

} // namespace tessarine::convert
