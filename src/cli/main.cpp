#include "converter.h"
#include "options.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const tessarine::cli::Options options = tessarine::cli::parseArguments(arguments);
    if (options.showHelp) {
        std::cout << tessarine::cli::usageText();
        return 0;
    }
    if (!options.error.empty()) {
        std::cerr << "tessarine-convert: " << options.error << "\n\n" << tessarine::cli::usageText();
        return 2;
    }
    return tessarine::cli::runConverter(options, std::cout, std::cerr);
}
