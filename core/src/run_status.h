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
    WrongPassword = BRENMOOR_WRONG_PASSWORD,
};

// What a refusal is about beyond its status, each the header's own brenmoor_refusal_kind.
enum class RefusalKind : std::int32_t {
    None = BRENMOOR_REFUSAL_NONE,
    MissingVolume = BRENMOOR_REFUSAL_MISSING_VOLUME,
    ForeignVolume = BRENMOOR_REFUSAL_FOREIGN_VOLUME,
    BeyondTheEnd = BRENMOOR_REFUSAL_BEYOND_THE_END,
    WholeOnly = BRENMOOR_REFUSAL_WHOLE_ONLY,
    DamagedVolume = BRENMOOR_REFUSAL_DAMAGED_VOLUME,
    NameTooLong = BRENMOOR_REFUSAL_NAME_TOO_LONG,
    NamesHidden = BRENMOOR_REFUSAL_NAMES_HIDDEN,
    PasswordOrDamage = BRENMOOR_REFUSAL_PASSWORD_OR_DAMAGE,
    SeveralPasswords = BRENMOOR_REFUSAL_SEVERAL_PASSWORDS,
    ProtectedSolid = BRENMOOR_REFUSAL_PROTECTED_SOLID,
    TooManyKeys = BRENMOOR_REFUSAL_TOO_MANY_KEYS,
};

}  // namespace brenmoor::core
