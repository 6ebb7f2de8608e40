#pragma once

namespace brenmoor::platform {

// A running job's share on the program's own entry in the desktop's task bar or dock, so it
// can be followed while the window is hidden behind others. Where the desktop shows no such
// progress, both calls do nothing; neither ever fails or blocks. Used from the GUI thread.
class LauncherProgress {
  public:
    virtual ~LauncherProgress() = default;

    // Shows `share` (0..1 of the job done) on the entry. Called as often as progress is
    // reported: only a change of the whole per cent shown reaches the desktop.
    virtual void show(double share) = 0;
    // Takes the progress off the entry, as the job has ended.
    virtual void clear() = 0;
};

}  // namespace brenmoor::platform
