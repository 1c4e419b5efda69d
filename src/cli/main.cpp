#include "cli/converter.h"
#include "cli/options.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <sys/resource.h>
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

namespace {

// The conversion leaves a guide's pages open between its passes as far as the limit of open files
// allows (a few thousand for the largest guides); the usual soft limit of 1024 is raised towards the
// hard one for that. This program waits on no descriptor with select(), which a higher limit upsets.
void allowManyOpenFiles()
{
    constexpr rlim_t kEnough = 16384;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kEnough)
        return;
    limit.rlim_cur = std::min(limit.rlim_max, kEnough);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char** argv)
{
    allowManyOpenFiles();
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
