#pragma once

namespace brenmoor::archive_core {

// Puts the calling thread, and on POSIX every thread it starts afterwards, below the screen's
// priority. A conversion compresses on every core; at the same priority its threads would
// delay the window's frames whenever all cores are busy, while below it they take only the
// time the screen leaves, which is nearly all of it.
void lowerThisThreadsPriority();

}  // namespace brenmoor::archive_core
