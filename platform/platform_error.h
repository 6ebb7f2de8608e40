#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace brenmoor::platform {

// An error the platform layer raises itself for the workflow, told apart by its code. Its text
// names the code as the log shows it: "PlatformError(source_overwrite)".
class PlatformError : public std::runtime_error {
  public:
    enum class Code { sourceOverwrite };

    explicit PlatformError(Code code)
        : std::runtime_error("PlatformError(" + std::string(name(code)) + ")"), code_(code) {}

    Code code() const noexcept { return code_; }

    static constexpr std::string_view name(Code code) {
        switch (code) {
            case Code::sourceOverwrite:
                return "source_overwrite";
        }
        return "unknown";
    }

  private:
    Code code_;
};

}  // namespace brenmoor::platform
