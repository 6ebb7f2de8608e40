#pragma once

#include <utility>

namespace brenmoor::presentation {

// Stores `value` in `field` and emits `changed` of `owner`, only when the value is new: a
// binding to the property is evaluated again only when there is something new to show.
template <typename Owner, typename T, typename U>
void setChanged(Owner* owner, T& field, U&& value, void (Owner::*changed)()) {
    if (field == value) return;
    field = std::forward<U>(value);
    emit(owner->*changed)();
}

}  // namespace brenmoor::presentation
