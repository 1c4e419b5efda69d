#pragma once

// Reads a converted page as its reader sees it in a browser: the text between the two data markers
// with tags stripped and entities decoded, each button's label where the button stands, and where
// each button leads. Knows HTML, not the converter: it follows the browser's rules for tags and
// attributes, so a value left unclosed swallows what a browser would swallow.

#include "guidereader.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::reading {

struct PageButton {
    std::string label;
    std::string page; // the page file it loads ("0005.html"); empty for an alert or a web address
    std::string anchor; // what follows "#", without it
    bool isAlert = false;
    bool isExternal = false; // a web or mail address
    int line = 0; // the page file line the button starts on
};

struct PageText {
    std::string title; // the text of the head's <title>
    std::vector<std::string> lines; // every line of the page file; line n is lines[n - 1]
    int firstBodyLine = 0; // the line after the start-of-data marker; 0 when the marker is missing
    std::vector<Word> words; // Word::line is the page file line
    std::vector<PageButton> buttons;
    std::map<int, int> markupShown; // page line -> how often "@{" is part of the text seen there
    std::set<int> commandWordsShown; // page lines whose text begins with a command word ("@remark")
};

// `fileName` is the page's own file name, for links that name only an anchor ("#12").
PageText readPage(std::string_view bytes, const std::string& fileName);

// Decodes the character references a page may hold into Windows-1252; others stay as written.
std::string decodeEntities(std::string_view text);

} // namespace tessarine::reading
