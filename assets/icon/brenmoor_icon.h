#pragma once

#include <QImage>

namespace brenmoor::icon {

// The application icon at `size` × `size` pixels, with a transparent surround.
QImage drawBrenmoorIcon(int size);

}  // namespace brenmoor::icon
