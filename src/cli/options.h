#pragma once

#include <string>
#include <vector>

namespace tessarine::cli {

struct Options {
    std::string outputDir = ".";
    bool removeBadChars = false;
    bool printWarnings = false;
    bool showHelp = false;
    // Write each guide's text export after converting it.
    bool exportText = false;
    // Search each converted guide for `searchWord` (as typed in the viewer's search box).
    bool search = false;
    std::string searchWord;
    bool exact = false;
    std::vector<std::string> guides;
    // Set when the arguments cannot be used; main prints it with the usage and exits 2.
    std::string error;
};

Options parseArguments(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace tessarine::cli
