#pragma once

// What the decrypting view took out of a protected entry's header for the plain stream it
// presents, and the core checks itself in its place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/src/crypto/secret.h"

namespace brenmoor::core {

// RAR5's "tweaked" checksum: the header holds an HMAC of the data's CRC32 or BLAKE2sp under the
// password's hash key, which libarchive cannot check.
struct HiddenChecksum {
    enum class Kind { Crc32, Blake2sp };
    Kind kind = Kind::Crc32;
    std::array<std::uint8_t, 32> stored{};  // the header's value: 4 bytes of a CRC32, else 32
    const crypto::Secret* hash_key = nullptr;  // the key cache's, alive for the whole job
};

struct ProtectionFacts {
    // The password was checked against the header's check value: a fault in the data is then
    // damage, not a wrong password.
    bool password_checked = false;
    std::optional<HiddenChecksum> checksum;
};

}  // namespace brenmoor::core
