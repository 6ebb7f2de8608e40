#pragma once

#include <stdexcept>
#include <string>

namespace brenmoor::domain {

// An error the platform layer raises itself for the workflow, told apart by its code
// ("source_overwrite").
class PlatformError : public std::runtime_error {
  public:
    explicit PlatformError(std::string code)
        : std::runtime_error("PlatformError(" + code + ")"), code_(std::move(code)) {}

    const std::string& code() const noexcept { return code_; }

  private:
    std::string code_;
};

}  // namespace brenmoor::domain
