#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/src/run_status.h"

namespace brenmoor::core {

// Every refusal the core detects itself; caught only at the C boundary.
class Failure : public std::runtime_error {
  public:
    Failure(RunStatus status, const std::string& message)
        : std::runtime_error(message), code(static_cast<std::int32_t>(status)) {}
    // A refusal the programs word from its kind and the volume it names, not from `message`.
    Failure(RunStatus status, const std::string& message, RefusalKind kind, std::string volume_name)
        : std::runtime_error(message),
          code(static_cast<std::int32_t>(status)),
          refusal(kind),
          volume(std::move(volume_name)) {}

    std::int32_t code;
    RefusalKind refusal = RefusalKind::None;
    std::string volume;  // UTF-8 file name
};

[[noreturn]] inline void refuse(RunStatus status, const char* message) {
    throw Failure(status, message);
}

}  // namespace brenmoor::core
