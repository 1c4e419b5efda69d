/*
 * Turns the process's soft descriptor limit into the number of page files that may stay open.
 */
#include "convert/passbudgets.h"

#include "convert/tables.h"

#include <algorithm>
#include <sys/resource.h>

namespace tessarine::convert::budget {

std::size_t openFilesToSpare()
{
    constexpr rlim_t kReserve = 256;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur <= kReserve)
        return 0;
    // A limit of 1024 gives (1024 - 256) / 2 = 384, before the cap.
    const rlim_t spare
        = limit.rlim_cur == RLIM_INFINITY ? capacity::MaxPages : (limit.rlim_cur - kReserve) / 2;
    return static_cast<std::size_t>(std::min<rlim_t>(spare, capacity::MaxPages));
}

} // namespace tessarine::convert::budget
