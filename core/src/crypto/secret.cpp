/*
 * Owns, wipes and compares secret bytes. Every release goes through clear(), which the destructor
 * and move assignment share, so memory is zeroed before it is freed. A move leaves the source null
 * and empty, so one object owns a buffer at a time.
 */
#include "core/src/crypto/secret.h"

#include <cstring>
#include <new>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace brenmoor::core::crypto {

void wipe(void* data, std::size_t size) noexcept {
    if (data == nullptr || size == 0) return;
#if defined(_WIN32)
    SecureZeroMemory(data, size);
#elif defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
    explicit_bzero(data, size);
#else
    // Writes through a volatile pointer are observable behaviour: they cannot be left out.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
#endif
}

bool equal_in_constant_time(std::span<const std::uint8_t> a,
                            std::span<const std::uint8_t> b) noexcept {
    if (a.size() != b.size()) return false;
    unsigned difference = 0;
    // Differences are gathered with no early exit, so the time does not show where the first
    // mismatch lies.
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned>(a[i] ^ b[i]);
    return difference == 0;
}

Secret::Secret(std::size_t size)
    : bytes_(size == 0 ? nullptr : new std::uint8_t[size]()), size_(size), capacity_(size) {}

Secret::Secret(const void* bytes, std::size_t size) : Secret(size) {
    // memcpy must not be given a null pointer even for zero bytes, and `bytes_` is null when the
    // size is 0.
    if (size != 0) std::memcpy(bytes_, bytes, size);
}

Secret::~Secret() {
    clear();
}

Secret::Secret(Secret&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Secret& Secret::operator=(Secret&& other) noexcept {
    // Without this test a self-move would free the very bytes it is about to take.
    if (this != &other) {
        clear();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

Secret Secret::clone() const {
    return Secret(bytes_, size_);
}

void Secret::shrink(std::size_t size) noexcept {
    if (size >= size_) return;
    wipe(bytes_ + size, size_ - size);
    // `capacity_` stays as allocated; the buffer is neither moved nor reallocated.
    size_ = size;
}

void Secret::clear() noexcept {
    // Has to precede delete[], and covers the whole allocation, not just the size left after a
    // shrink.
    wipe(bytes_, capacity_);
    delete[] bytes_;
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

}  // namespace brenmoor::core::crypto
