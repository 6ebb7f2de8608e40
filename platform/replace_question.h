#pragma once

#include <QString>
#include <functional>

class QWindow;

namespace brenmoor::platform {

// Asks, modal to `window`, whether the existing file at `path` may be replaced, naming exactly
// that file. `answer` gets true for "replace"; false when the person keeps it or closes the
// question. The keyboard goes back to `window` afterwards.
void askToReplace(QWindow* window, const QString& path, std::function<void(bool)> answer);

}  // namespace brenmoor::platform
