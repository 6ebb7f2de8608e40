#include "archive_core/worker_priority.h"

#include <windows.h>

namespace brenmoor::archive_core {

void lowerThisThreadsPriority() {
    // Windows threads do not inherit it: this lowers the job's own thread, which reads and
    // hands the data to the compressing threads.
    (void)SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace brenmoor::archive_core
