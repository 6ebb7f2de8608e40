/*
 * Encrypts entry data in place by XOR with a keystream made in batches, and authenticates the
 * resulting ciphertext. `used_` and the counter carry over between calls, so how the data is split
 * does not change the output.
 */
#include "core/src/crypto/winzip_aes_stream.h"

#include <nettle/memxor.h>

#include <algorithm>

namespace brenmoor::core::crypto {

WinZipEncryptor::WinZipEncryptor(const WinZipKeys& keys) {
    aes256_set_encrypt_key(aes_.get(), keys.aes_key.data());
    hmac_sha1_set_key(hmac_.get(), keys.hmac_key.size(), keys.hmac_key.data());
    // refill() increments before use, so the first block encrypted is number 1.
    counter_->fill(0);
}

WinZipEncryptor::~WinZipEncryptor() = default;

void WinZipEncryptor::refill() noexcept {
    std::uint8_t* out = keystream_->data();
    for (std::size_t block = 0; block < kBatchBlocks; ++block) {
        // The counter counts blocks from 1, its lowest byte first.
        for (std::uint8_t& byte : *counter_.get()) {
            // Stops at the first byte that does not wrap: after block 255 the bytes FF 00 become
            // 00 01.
            if (++byte != 0) break;
        }
        std::copy(counter_->begin(), counter_->end(), out + block * AES_BLOCK_SIZE);
    }
    aes256_encrypt(aes_.get(), kBatchSize, keystream_->data(), keystream_->data());
    used_ = 0;
}

void WinZipEncryptor::encrypt(std::span<std::uint8_t> data) noexcept {
    std::size_t done = 0;
    while (done < data.size()) {
        // `used_` starts at kBatchSize, so the first call lands here too. 1500 bytes take 1024
        // from one batch and 476 from the next, where the following call goes on.
        if (used_ == kBatchSize) refill();
        const std::size_t n = std::min(data.size() - done, kBatchSize - used_);
        memxor(data.data() + done, keystream_->data() + used_, n);
        used_ += n;
        done += n;
    }
    // After the XOR, because the code covers ciphertext.
    hmac_sha1_update(hmac_.get(), data.size(), data.data());
}

WinZipTag WinZipEncryptor::finish() noexcept {
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> mac{};
    hmac_sha1_digest(hmac_.get(), mac.size(), mac.data());
    WinZipTag tag{};
    std::copy_n(mac.begin(), kWinZipTagSize, tag.begin());
    return tag;
}

}  // namespace brenmoor::core::crypto
