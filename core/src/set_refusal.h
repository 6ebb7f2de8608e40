#pragma once

// Why a volume set is refused: the kind and the volume named, which the programs word it by,
// and the core's English text of it for a log.

#include <string>

#include "core/src/run_status.h"

namespace brenmoor::core {

struct SetRefusal {
    RefusalKind kind = RefusalKind::None;
    std::string volume;  // the volume named; for BeyondTheEnd, the set's last
    std::string chosen;  // BeyondTheEnd only: the file chosen
};

// "Volume Film.part3.rar is missing", as a log says it.
std::string set_refusal_text(const SetRefusal& refusal);

// Throws the refusal as a Failure: MultiVolume, or CorruptArchive for a damaged volume.
[[noreturn]] void refuse_set(const SetRefusal& refusal);

}  // namespace brenmoor::core
