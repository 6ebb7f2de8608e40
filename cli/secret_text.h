#pragma once

#include <cstddef>
#include <memory>

namespace brenmoor::cli {

// A password as brenmoor-convert holds it: one line, in a buffer of fixed size allocated once,
// so no growth leaves a copy behind; wiped when it is cleared and when it is destroyed. It is
// neither copied nor moved.
class SecretText {
  public:
    // The most bytes a password may have: the longest the core takes.
    static const std::size_t kMostBytes;

    SecretText();
    ~SecretText();
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // Adds one byte of the line, its end ("\n") not among them; what goes past the room for
    // the longest password and a "\r" is not kept.
    void push_back(char byte) noexcept;
    // The line is whole: a "\r" it ends with was part of its end (a file written on Windows).
    void end_line() noexcept;
    void clear() noexcept;

    bool empty() const noexcept { return size_ == 0 && !overflowed_; }
    // Longer than kMostBytes: no archive's password.
    bool too_long() const noexcept { return overflowed_ || size_ > kMostBytes; }
    // NUL-terminated, for the C interface.
    const char* c_str() const noexcept { return bytes_.get(); }

  private:
    static const std::size_t kRoom;  // kMostBytes and a "\r"
    std::unique_ptr<char[]> bytes_;  // kRoom + 1, always NUL-terminated
    std::size_t size_ = 0;
    bool overflowed_ = false;
};

// Overwrites memory a secret was in, in a way the compiler may not leave out.
void wipe(void* data, std::size_t size) noexcept;

// Wipes a value a password passed through when it goes out of scope, whichever way its
// function ends: a plain store before returning is one the compiler may leave out.
template <typename T>
class WipedOnExit {
  public:
    explicit WipedOnExit(T& value) noexcept : value_(value) {}
    ~WipedOnExit() { wipe(&value_, sizeof value_); }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

  private:
    T& value_;
};

}  // namespace brenmoor::cli
