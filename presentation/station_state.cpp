#include "presentation/station_state.h"

#include <utility>

namespace brenmoor::presentation {

PlateState::PlateState(QString format, bool isOutput, QObject* parent)
    : QObject(parent), format_(std::move(format)), isOutput_(isOutput) {}

void PlateState::update(Inputs inputs) {
    inputs_ = std::move(inputs);
    emit changed();
}

void PlateState::tap() {
    // A copy: the action may lead to new inputs being stored here.
    if (const auto onTap = inputs_.onTap) onTap();
}

void CoreState::update(Inputs inputs) {
    inputs_ = std::move(inputs);
    emit changed();
}

void CoreState::tap() {
    if (const auto onTap = inputs_.onTap) onTap();
}

}  // namespace brenmoor::presentation
