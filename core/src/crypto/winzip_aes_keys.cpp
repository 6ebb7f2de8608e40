/*
 * Runs PBKDF2-HMAC-SHA1 once for 66 bytes and splits them by position: 0-31 the AES key, 32-63 the
 * HMAC key, 64-65 the verifier. The joint buffer is a Secret, so it is wiped once the parts are
 * copied out.
 */
#include "core/src/crypto/winzip_aes_keys.h"

#include <nettle/pbkdf2.h>

#include <algorithm>

namespace brenmoor::core::crypto {

WinZipKeys derive_winzip_keys(const Secret& password,
                              std::span<const std::uint8_t, kWinZipSaltSize> salt) {
    Secret derived(2 * kWinZipKeySize + kWinZipVerifierSize);
    pbkdf2_hmac_sha1(password.size(), password.data(), kWinZipIterations, salt.size(), salt.data(),
                     derived.size(), derived.data());
    WinZipKeys keys{Secret(derived.data(), kWinZipKeySize),
                    Secret(derived.data() + kWinZipKeySize, kWinZipKeySize),
                    {}};
    std::copy_n(derived.data() + 2 * kWinZipKeySize, kWinZipVerifierSize, keys.verifier.begin());
    return keys;
}

}  // namespace brenmoor::core::crypto
