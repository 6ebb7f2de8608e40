#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/src/run_status.h"

namespace brenmoor::core {

// Every refusal the core detects itself; caught only at the C boundary.
class Failure : public std::runtime_error {
  public:
    Failure(RunStatus status, const std::string& message)
        : std::runtime_error(message), code(static_cast<std::int32_t>(status)) {}

    std::int32_t code;
};

[[noreturn]] inline void refuse(RunStatus status, const char* message) {
    throw Failure(status, message);
}

}  // namespace brenmoor::core
