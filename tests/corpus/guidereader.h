#pragma once

// An independent reader of AmigaGuide text, used by the tests as the measure of what a reader of a
// guide must see. It knows the guide format only as a reader sees it: nodes, attribute commands,
// buttons, macros and the two escapes. It shares no code with the converter on purpose: when both
// were built from the same helpers, a fault in those helpers would hide itself.
//
// Text stays in the guide's single-byte code page (Windows-1252) throughout, so words of the guide
// and words of a page compare byte for byte; utf8FromWindows1252() is for showing them.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::reading {

// A run of non-blank characters and the line it stands on (1-based).
struct Word {
    std::string text;
    int line = 0;
};

// A labelled command, `@{"label" action ...}`, whatever its action.
struct GuideButton {
    std::string label;
    std::string action; // lower case: "link", "alink", "system", "rx", "beep", ...; empty when missing
    std::string target; // link and alink only, without quotes
    int targetLine = 0; // the line a link names; 0 when it names none
    int line = 0; // the guide line of the button
    // The guide's own nodes that the target names (ignoring case); more than one when node names
    // repeat. Empty for every other button, including links into other files.
    std::vector<std::size_t> targetNodes;
};

struct GuideNode {
    std::string name;
    std::string title;
    int line = 0; // the "@node" line
    std::vector<Word> words;
    std::vector<GuideButton> buttons;
    // Guide line -> how often "@{" is part of the text a reader sees there: written as "\@{", or
    // left unclosed in a broken guide.
    std::map<int, int> markupAsText;
    // Guide lines whose text, as seen, begins with a command word: written "\@title ...".
    std::set<int> commandWordsAsText;
};

struct GuideText {
    std::vector<std::string> lines; // every line of the guide; line n is lines[n - 1]
    std::vector<GuideNode> nodes;
};

// Splits guide bytes into lines: a line ends at LF, CR, CR LF or a zero byte; the end of the bytes
// ends the last line.
std::vector<std::string> splitGuideLines(std::string_view bytes);

// Reads a whole guide. Never fails: text it cannot make sense of counts as written.
GuideText readGuide(std::string_view bytes);

// Splits text into words at blanks: space, TAB, the other control characters and no-break space
// (0xA0). A soft hyphen (0xAD) counts as "-", as the guide's font shows it.
std::vector<Word> splitWords(std::string_view text, int line);

// Whether text begins with "@" and a command word ("@node", "@$VER:", "@(c)"): at the start of a
// guide line such text is a command, never shown.
bool startsWithCommandWord(std::string_view text);

// Lower case of Windows-1252 text (ASCII and the accented letters).
std::string lowerWindows1252(std::string_view text);
std::string utf8FromWindows1252(std::string_view bytes);

} // namespace tessarine::reading
