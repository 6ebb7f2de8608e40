#pragma once

#include <cstdint>

#include "core/include/brenmoor_core.h"

namespace brenmoor::core {

// What brenmoor_run answers, each the header's own brenmoor_status: the numbers cross the
// library boundary unchanged.
enum class RunStatus : std::int32_t {
    Ok = BRENMOOR_OK,
    InvalidJob = BRENMOOR_INVALID_JOB,
    NotRar = BRENMOOR_NOT_RAR,
    IoFailure = BRENMOOR_IO_FAILURE,
    Cancelled = BRENMOOR_CANCELLED,
    Encrypted = BRENMOOR_ENCRYPTED,
    UnsupportedEntry = BRENMOOR_UNSUPPORTED_ENTRY,
    CorruptArchive = BRENMOOR_CORRUPT_ARCHIVE,
    LimitExceeded = BRENMOOR_LIMIT_EXCEEDED,
    InternalFailure = BRENMOOR_INTERNAL_FAILURE,
    MultiVolume = BRENMOOR_MULTI_VOLUME,
};

}  // namespace brenmoor::core
