#include "archive_core/worker_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace brenmoor::archive_core {
namespace {

// As `nice` for background work: the scheduler then gives the screen's threads about ten
// times the share of these whenever both want a core.
constexpr int kNiceStep = 10;

}  // namespace

void lowerThisThreadsPriority() {
#if defined(__linux__)
    // On Linux a nice value belongs to one thread, and the threads it starts inherit it.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0) return;
    // Failing leaves the priority as it was: slower frames, never a failed conversion.
    (void)setpriority(PRIO_PROCESS, thread, current + kNiceStep);
#endif
}

}  // namespace brenmoor::archive_core
