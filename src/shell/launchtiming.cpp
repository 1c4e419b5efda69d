#include "shell/launchtiming.h"

#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcTiming, "tessarine.timing", QtInfoMsg)

namespace {

// Field 22 of /proc/self/stat: the start time in clock ticks since boot.
double startTicks()
{
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (stat == nullptr)
        return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    if (!read)
        return -1;
    // The command name in parentheses may hold blanks; the fields after it do not.
    const char* field = std::strrchr(line, ')');
    for (int number = 2; field != nullptr && number < 22; ++number)
        field = std::strchr(field + 1, ' ');
    return field == nullptr ? -1 : std::strtod(field + 1, nullptr);
}

} // namespace

double millisecondsSinceLaunch()
{
    static const double started = startTicks();
    timespec now {};
    if (started < 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - started * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void noteLaunchStep(const char* step)
{
    if (lcTiming().isDebugEnabled())
        qCDebug(lcTiming, "%.0f ms %s", millisecondsSinceLaunch(), step);
}

} // namespace tessarine::shell
