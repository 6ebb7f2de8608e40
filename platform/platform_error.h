#pragma once

#include <stdexcept>
#include <string>

namespace brenmoor::platform {

// An error the platform layer raises itself, told apart by its code ("source_overwrite").
class PlatformError : public std::runtime_error {
  public:
    explicit PlatformError(std::string code)
        : std::runtime_error("PlatformError(" + code + ")"), code_(std::move(code)) {}

    const std::string& code() const noexcept { return code_; }

  private:
    std::string code_;
};

}  // namespace brenmoor::platform
