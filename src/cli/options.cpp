/*
 * Reads the arguments once from left to right into an Options value, then checks whether the
 * options fit together. An argument that cannot be used ends the reading at once with a message in
 * the error field, so the later checks see only complete input. A repeated option overwrites its
 * earlier value, while guides add up in the order given. The usage text lists the same options by
 * hand and has to be changed together with the parser.
 */
#include "cli/options.h"

namespace tessarine::cli {

// Help and an error can both be set: "--help --bad" returns both, and main looks at help first, so
// it prints the usage and exits 0. With "--bad --help" the reading ends before help is seen, and
// main exits 2.
Options parseArguments(const std::vector<std::string>& arguments)
{
    Options options;
    bool onlyGuides = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as guide names. After "--" everything does, so
        // "-- -h" names a guide "-h".
        if (onlyGuides || argument.empty() || argument[0] != '-' || argument == "-") {
            options.guides.push_back(argument);
        } else if (argument == "--") {
            onlyGuides = true;
        } else if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
        } else if (argument == "--remove-bad-chars") {
            options.removeBadChars = true;
        } else if (argument == "--warnings") {
            options.printWarnings = true;
        } else if (argument == "--output-dir" || argument == "-o") {
            if (i + 1 >= arguments.size()) {
                options.error = "option " + argument + " needs a folder";
                return options;
            }
            // The next argument is taken as the folder whatever it looks like, and the step past
            // it keeps the loop from reading it again as a guide.
            options.outputDir = arguments[++i];
        } else if (argument.rfind("--output-dir=", 0) == 0) {
            // 13 is the length of "--output-dir=", so "--output-dir=out" leaves "out".
            options.outputDir = argument.substr(13);
        } else if (argument == "--export") {
            options.exportText = true;
        } else if (argument == "--search") {
            if (i + 1 >= arguments.size()) {
                options.error = "option --search needs a word";
                return options;
            }
            // Kept apart from the word, so that a search with an empty word can be told from no
            // search at all.
            options.search = true;
            options.searchWord = arguments[++i];
        } else if (argument.rfind("--search=", 0) == 0) {
            options.search = true;
            // 9 is the length of "--search="; with nothing after it the word is empty and is
            // refused after the loop.
            options.searchWord = argument.substr(9);
        } else if (argument == "--exact") {
            options.exact = true;
        } else {
            options.error = "unknown option " + argument;
            return options;
        }
    }
    // Must come before the checks below, or "--help" alone would be refused for naming no guide.
    if (options.showHelp)
        return options;
    // The checks form one chain, so only the first problem found is reported.
    if (options.guides.empty())
        options.error = "no guide given";
    else if (options.search && options.searchWord.empty())
        // The viewer does not search with an empty box either.
        options.error = "option --search needs a word";
    else if (options.exact && !options.search)
        options.error = "option --exact needs --search";
    return options;
}

std::string usageText()
{
    // The raw string ends at the first closing parenthesis followed directly by a double quote, so
    // the text itself must not hold that pair. It ends with its own line break; main adds none.
    return R"(Usage: tessarine-convert [OPTIONS] GUIDE...

Converts AmigaGuide files into folders of HTML pages, as the Tessarine viewer
does, without a window. All guides are converted in one run, in the order
given, so macros of one guide also apply to the guides after it.

Each guide's pages go to DIR/NAME_HTML, where NAME is the guide's file name
with every ".guide" removed. For each guide one line is printed:
  GUIDE: N pages, W warnings, first page: PATH
followed by one line for each of --export and --search:
  exported: PATH (N bytes)
  searched: PATH (N hits)         or, without hits:
  searched: 0 hits, no page written

Options:
  -o, --output-dir DIR   folder for the page folders (default: the current
                         folder); created when missing
      --remove-bad-chars write lines holding control characters (other than
                         TAB) as empty lines and list them as warnings
      --warnings         print the warnings of each guide after its line,
                         one per line
      --export           write each guide as plain text, as the viewer's
                         "Save as single textfile..." does, to
                         DIR/NAME_HTML/GUIDEFILE.txt (e.g. Manual.guide.txt)
      --search WORD      search each converted guide for WORD, as the
                         viewer's search box does: in the text a reader
                         sees (button labels too, markup never), in any
                         letter case, also inside words. Writes the results
                         page DIR/Tessarine_search.html with guide.css next
                         to it; with more than one guide, each guide's page
                         is DIR/NAME_HTML_search.html. A guide without hits
                         writes no page and prints the viewer's message
                         "Info: No hits for the word: ..." to stderr; that
                         is no error
      --exact            with --search: find WORD only as a whole word,
                         with its letter case as typed ("Disk" finds
                         "Disk," but not "Disks" or "disk"), as the
                         viewer's "Exact" box does
  -h, --help             show this text

Messages the viewer would show in a box are printed to stderr as
"TITLE: TEXT".

Exit status: 0 when every guide was converted, 1 when a guide was missing,
unreadable or not an AmigaGuide file, when its pages, an export or a results
page could not be written (the other guides are still handled), 2 for wrong
arguments. A failure to write names the path and the reason.
)";
}

} // namespace tessarine::cli
