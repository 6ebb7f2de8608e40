#pragma once

#include "core/src/platform/platform.h"

namespace brenmoor::core {

// Holds the calling thread in a UTF-8 character-type locale for one run, so libarchive's
// multibyte names are UTF-8; the thread gets its previous locale back on every exit.
class LocaleScope {
  public:
    LocaleScope();  // throws Failure InternalFailure when no UTF-8 locale exists
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

  private:
    platform::SavedLocale saved_;
};

}  // namespace brenmoor::core
