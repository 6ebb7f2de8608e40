/*
 * Turns the ticker's elapsed time into a wrapped value, computed from the start value each time,
 * so uneven frames add no drift.
 */
#include "presentation/painting/orbit_motion.h"

#include <cmath>

namespace brenmoor::presentation {

OrbitMotion::OrbitMotion(QObject* parent)
    : QObject(parent), ticker_([this](int elapsedMs) { tick(elapsedMs); }) {}

void OrbitMotion::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    if (running_) {
        // Set before start(), because ticks count from zero again.
        startValue_ = value_;
        ticker_.start();
    } else {
        ticker_.stop();
    }
    emit runningChanged();
}

qreal OrbitMotion::advanced(qreal from, qint64 elapsedMs) {
    // From 0.9, 1400 ms add 0.2 and 1.1 wraps to 0.1. fmod keeps the sign, so -0.2 becomes 0.8
    // below.
    const qreal value = std::fmod(from + static_cast<qreal>(elapsedMs) / kTurnMs, 1.0);
    return value < 0 ? value + 1 : value;
}

void OrbitMotion::tick(int elapsedMs) {
    const qreal next = advanced(startValue_, elapsedMs);
    if (next == value_) return;
    value_ = next;
    emit valueChanged();
}

}  // namespace brenmoor::presentation
