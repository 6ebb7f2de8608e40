#pragma once

// Passwords and the keys made from them live in Secret: moved, never copied by accident, wiped
// before their memory goes back, never printed (there is no stream operator on purpose).

#include <cstddef>
#include <cstdint>
#include <span>

namespace brenmoor::core::crypto {

// Overwrites `size` bytes with zeros in a way the compiler may not leave out, even when the
// memory is never read again.
void wipe(void* data, std::size_t size) noexcept;

// Whether two byte strings are equal, in a time that depends on their sizes only.
bool equal_in_constant_time(std::span<const std::uint8_t> a,
                            std::span<const std::uint8_t> b) noexcept;

class Secret {
  public:
    Secret() noexcept = default;
    explicit Secret(std::size_t size);  // zero bytes, to be filled in place
    Secret(const void* bytes, std::size_t size);
    ~Secret();

    // A move hands the bytes over; the source is left empty and what the target held is wiped.
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    // The one way to copy, so every copy is visible where it is made.
    Secret clone() const;

    std::uint8_t* data() noexcept { return bytes_; }
    const std::uint8_t* data() const noexcept { return bytes_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::span<std::uint8_t> bytes() noexcept { return {bytes_, size_}; }
    std::span<const std::uint8_t> bytes() const noexcept { return {bytes_, size_}; }

    // Keeps the first `size` bytes and wipes the rest (a no-op when `size` is not smaller).
    void shrink(std::size_t size) noexcept;
    // Wipes and frees the bytes; the secret is empty after.
    void clear() noexcept;

  private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // what was allocated, and so what is wiped
};

// A value whose bytes are wiped when it goes out of scope: a library's context holding a key
// schedule or a hash state of secret input, on the stack or as a member.
template <typename T>
struct Wiped {
    T value{};
    Wiped() = default;
    ~Wiped() { wipe(&value, sizeof value); }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    T* operator->() noexcept { return &value; }
    T* get() noexcept { return &value; }
    const T* get() const noexcept { return &value; }
};

}  // namespace brenmoor::core::crypto
