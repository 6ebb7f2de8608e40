/*
 * Turns shares into whole per cents and passes on only changes.
 */
#include "platform/launcher_progress_steps.h"

#include <algorithm>
#include <cmath>

namespace brenmoor::platform {

std::optional<int> wholePerCent(double share) {
    // Tested first, because clamp lets a NaN through and lround has no defined result for it.
    if (std::isnan(share)) return std::nullopt;
    return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 100.0));
}

std::optional<int> LauncherProgressSteps::next(double share) {
    const std::optional<int> perCent = wholePerCent(share);
    // 0.418 and 0.424 both round to 42, so the second gives none.
    if (!perCent || perCent == shown_) return std::nullopt;
    shown_ = perCent;
    return perCent;
}

bool LauncherProgressSteps::clear() {
    const bool shown = shown_.has_value();
    shown_.reset();
    return shown;
}

}  // namespace brenmoor::platform
