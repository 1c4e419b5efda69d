#include "converter.h"
#include "options.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef TESSARINE_WITH_JEMALLOC
// jemalloc's options, read at its start. The conversion's memory grows to some tens of megabytes;
// taken in huge pages (where the system allows them on request) it costs a few hundred page faults
// instead of ten thousand, each dear on a virtual machine. One arena for all threads: what one
// thread frees (the kept button lines, the batches) is reused by the others instead of faulting in
// new memory. A MALLOC_CONF set by the user still applies on top.
extern "C" {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the name jemalloc looks up
const char* malloc_conf = "thp:always,metadata_thp:always,narenas:1";
}
#endif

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
