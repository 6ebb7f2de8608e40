#pragma once

#include <memory>

#include "platform/launcher_progress.h"

class QWindow;

namespace brenmoor::platform {

// The progress on the program's task-bar entry for this desktop; the only place that names an
// implementation. `window` is the program's window, whose button Windows draws the progress
// on; the Linux desktops find the entry by the menu entry's name Qt holds
// (QGuiApplication::desktopFileName) instead.
std::unique_ptr<LauncherProgress> createLauncherProgress(QWindow* window);

}  // namespace brenmoor::platform
