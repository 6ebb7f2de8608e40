#pragma once

#include <cstdint>

namespace brenmoor::core {

// What brenmoor_run answers; the numbers cross the library boundary unchanged.
enum class RunStatus : std::int32_t {
    Ok = 0,
    InvalidJob = 1,
    NotRar = 2,
    IoFailure = 3,
    Cancelled = 4,
    Encrypted = 5,
    UnsupportedEntry = 6,
    CorruptArchive = 7,
    LimitExceeded = 8,
    InternalFailure = 9,
    MultiVolume = 10,
};

}  // namespace brenmoor::core
