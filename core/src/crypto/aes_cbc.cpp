/*
 * Runs AES-CBC in place over nettle, with one constructor and one run() behind both directions and
 * both key sizes. The constructor expands the key into the context that matches its size, and
 * run() picks the same context again by wide_key_, as the other one holds no key. The chaining
 * block carries over from call to call, and restart() replaces that block alone.
 */
#include "core/src/crypto/aes_cbc.h"

#include <nettle/cbc.h>

#include <algorithm>
#include <stdexcept>

namespace brenmoor::core::crypto {
namespace {

// nettle's CBC takes the block function through its generic type; these have exactly that type.
template <typename Context,
          void (*Function)(const Context*, std::size_t, std::uint8_t*, const std::uint8_t*)>
void block_function(const void* context, std::size_t length, std::uint8_t* dst,
                    const std::uint8_t* src) {
    Function(static_cast<const Context*>(context), length, dst, src);
}

}  // namespace

AesCbc::AesCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
               Direction direction)
    : direction_(direction), wide_key_(key.size() == AES256_KEY_SIZE) {
    restart(iv);
    // wide_key_ is false for each size but 32, so a wrong size must be stopped here: nettle takes
    // a bare pointer and reads the full 16 or 32 bytes from it.
    if (key.size() != AES128_KEY_SIZE && key.size() != AES256_KEY_SIZE)
        throw std::invalid_argument("AES key of a size other than 16 or 32 bytes");
    const bool encrypt = direction == Direction::Encrypt;
    if (wide_key_) {
        (encrypt ? aes256_set_encrypt_key : aes256_set_decrypt_key)(aes256_.get(), key.data());
    } else {
        (encrypt ? aes128_set_encrypt_key : aes128_set_decrypt_key)(aes128_.get(), key.data());
    }
}

AesCbc::~AesCbc() = default;

void AesCbc::restart(std::span<const std::uint8_t> iv) {
    if (iv.size() != kAesBlockSize)
        throw std::invalid_argument("AES-CBC IV of other than 16 bytes");
    std::copy(iv.begin(), iv.end(), chain_->begin());
}

void AesCbc::run(std::span<std::uint8_t> data) {
    // A 40-byte span throws here (40 % 16 is 8), before the data or the chain has changed.
    if (data.size() % kAesBlockSize != 0)
        throw std::invalid_argument("AES-CBC data that is not whole blocks");
    if (data.empty()) return;
    std::uint8_t* chain = chain_->data();
    if (direction_ == Direction::Encrypt) {
        if (wide_key_) {
            cbc_encrypt(aes256_.get(), block_function<aes256_ctx, aes256_encrypt>, kAesBlockSize,
                        chain, data.size(), data.data(), data.data());
        } else {
            cbc_encrypt(aes128_.get(), block_function<aes128_ctx, aes128_encrypt>, kAesBlockSize,
                        chain, data.size(), data.data(), data.data());
        }
    } else if (wide_key_) {
        // Source and destination are the same buffer, which nettle's CBC allows. It leaves the
        // last ciphertext block in chain, which is the IV the next call needs.
        cbc_decrypt(aes256_.get(), block_function<aes256_ctx, aes256_decrypt>, kAesBlockSize, chain,
                    data.size(), data.data(), data.data());
    } else {
        cbc_decrypt(aes128_.get(), block_function<aes128_ctx, aes128_decrypt>, kAesBlockSize, chain,
                    data.size(), data.data(), data.data());
    }
}

}  // namespace brenmoor::core::crypto
