#pragma once

// What a test needs from the machine beyond the project: an independent reader, a locale, the
// shared corpus. Where it is missing a developer's run skips the test; a CI run, whose install
// step brings everything, fails it, so a test never passes because what it tests is absent.

#include <gtest/gtest.h>

#include <cstdlib>

namespace brenmoor::testing {

inline bool running_in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace brenmoor::testing

// Ends the test unless `available`: a failure in CI, a skip elsewhere.
#define BRENMOOR_REQUIRE(available, what)                                              \
    do {                                                                               \
        if (!(available)) {                                                            \
            if (::brenmoor::testing::running_in_ci()) FAIL() << what << " is missing"; \
            GTEST_SKIP() << what << " is missing";                                     \
        }                                                                              \
    } while (false)
