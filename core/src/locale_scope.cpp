/*
 * Switches the thread's locale on construction and restores it on destruction; a failed switch
 * throws, so no restore follows.
 */
#include "core/src/locale_scope.h"

#include "core/src/failure.h"

namespace brenmoor::core {

LocaleScope::LocaleScope() {
    if (!platform::switch_thread_to_utf8(saved_)) {
        refuse(RunStatus::InternalFailure, "UTF-8 locale unavailable");
    }
}

LocaleScope::~LocaleScope() {
    platform::restore_thread_locale(saved_);
}

}  // namespace brenmoor::core
