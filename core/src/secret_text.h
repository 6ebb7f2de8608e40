#pragma once

#include <string>
#include <string_view>

namespace brenmoor::core {

// A password as the job keeps it: its bytes are overwritten before they are freed, and it is
// never copied by accident.
class SecretText {
  public:
    SecretText() = default;
    ~SecretText() { clear(); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    void assign(std::string_view text);
    void clear() noexcept;
    bool empty() const noexcept { return text_.empty(); }
    std::string_view view() const noexcept { return text_; }

  private:
    std::string text_;
};

}  // namespace brenmoor::core
