#pragma once

#include <optional>

namespace brenmoor::platform {

// The whole per cent (0..100) nearest to a share of 0..1, shares beyond either end taken as
// that end; none for a share that is not a number. A task bar draws a bar a few dozen pixels
// wide: finer steps would only cost messages.
std::optional<int> wholePerCent(double share);

// What the desktop was last told, so each per cent and each clearing is told only once.
class LauncherProgressSteps {
  public:
    // The per cent to send for `share`, or none when it is the one shown already.
    std::optional<int> next(double share);
    // Whether a per cent is shown, which the caller now takes off; forgets it either way.
    bool clear();

  private:
    std::optional<int> shown_;
};

}  // namespace brenmoor::platform
