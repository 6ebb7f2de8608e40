/*
 * Passes the animation's current time to the callback, which must not be empty.
 */
#include "presentation/painting/frame_ticker.h"

#include <utility>

namespace brenmoor::presentation {

FrameTicker::FrameTicker(Tick tick, QObject* parent)
    : QAbstractAnimation(parent), tick_(std::move(tick)) {}

void FrameTicker::updateCurrentTime(int currentTime) {
    tick_(currentTime);
}

}  // namespace brenmoor::presentation
