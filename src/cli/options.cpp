#include "options.h"

namespace tessarine::cli {

Options parseArguments(const std::vector<std::string>& arguments)
{
    Options options;
    bool onlyGuides = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
            options.outputDir = arguments[++i];
        } else if (argument.rfind("--output-dir=", 0) == 0) {
            options.outputDir = argument.substr(13);
        } else {
            options.error = "unknown option " + argument;
            return options;
        }
    }
    if (!options.showHelp && options.guides.empty())
        options.error = "no guide given";
    return options;
}

std::string usageText()
{
    return R"(Usage: tessarine-convert [OPTIONS] GUIDE...

Converts AmigaGuide files into folders of HTML pages, as the Tessarine viewer
does, without a window. All guides are converted in one run, in the order
given, so macros of one guide also apply to the guides after it.

Each guide's pages go to DIR/NAME_HTML, where NAME is the guide's file name
with every ".guide" removed. For each guide one line is printed:
  GUIDE: N pages, W warnings, first page: PATH

Options:
  -o, --output-dir DIR   folder for the page folders (default: the current
                         folder); created when missing
      --remove-bad-chars write lines holding control characters (other than
                         TAB) as empty lines and list them as warnings
      --warnings         print the warnings of each guide after its line,
                         one per line
  -h, --help             show this text

Messages the viewer would show in a box are printed to stderr as
"TITLE: TEXT".

Exit status: 0 when every guide was converted, 1 when a guide was missing,
unreadable or not an AmigaGuide file (the others are still converted), 2 for
wrong arguments.
)";
}

} // namespace tessarine::cli
