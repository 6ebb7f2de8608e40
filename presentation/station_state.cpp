/*
 * Holds what the archive cards and the transformation core display, and forwards their taps to a
 * callback. The owner passes a complete Shown to show(), which hands each field to setChanged with
 * its own signal; the getters then read the stored copy. The stored enabled flag also decides
 * whether tap() runs the callback.
 */
#include "presentation/station_state.h"

#include <utility>

#include "presentation/changed_value.h"

namespace brenmoor::presentation {

PlateState::PlateState(QString format, bool isOutput, std::function<void()> action,
                       QObject* parent)
    : QObject(parent),
      format_(std::move(format)),
      isOutput_(isOutput),
      action_(std::move(action)) {}

// A field left out of the new Shown returns to its default, empty or false, so callers pass the
// full state and not a difference.
void PlateState::show(Shown shown) {
    setChanged(this, shown_.caption, std::move(shown.caption), &PlateState::captionChanged);
    setChanged(this, shown_.title, std::move(shown.title), &PlateState::titleChanged);
    setChanged(this, shown_.actionLabel, std::move(shown.actionLabel),
               &PlateState::actionLabelChanged);
    setChanged(this, shown_.hint, std::move(shown.hint), &PlateState::hintChanged);
    setChanged(this, shown_.enabled, shown.enabled, &PlateState::enabledChanged);
    setChanged(this, shown_.complete, shown.complete, &PlateState::completeChanged);
    setChanged(this, shown_.saved, shown.saved, &PlateState::savedChanged);
    setChanged(this, shown_.protection, std::move(shown.protection),
               &PlateState::protectionChanged);
    setChanged(this, shown_.locked, shown.locked, &PlateState::lockedChanged);
}

void PlateState::tap() {
    // QML can invoke tap() at any time, so the flag is tested here as well. The action must be
    // callable: an empty std::function throws.
    if (shown_.enabled) action_();
}

CoreState::CoreState(std::function<void()> action, QObject* parent)
    : QObject(parent), action_(std::move(action)) {}

void CoreState::show(Shown shown) {
    setChanged(this, shown_.busy, shown.busy, &CoreState::busyChanged);
    setChanged(this, shown_.complete, shown.complete, &CoreState::completeChanged);
    setChanged(this, shown_.enabled, shown.enabled, &CoreState::enabledChanged);
    setChanged(this, shown_.label, std::move(shown.label), &CoreState::labelChanged);
    setChanged(this, shown_.hint, std::move(shown.hint), &CoreState::hintChanged);
    // A Shown built without a percent brings back -1, so a number from an earlier stage does not
    // linger.
    setChanged(this, shown_.percent, shown.percent, &CoreState::percentChanged);
}

void CoreState::tap() {
    if (shown_.enabled) action_();
}

}  // namespace brenmoor::presentation
