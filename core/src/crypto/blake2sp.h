#pragma once

// BLAKE2sp (8 BLAKE2s leaves and a root, 32-byte digest), RAR5's stronger file checksum, fed
// piece by piece. The tree is built here over libb2's BLAKE2s and runs on the caller's thread:
// libb2's own BLAKE2sp makes every update an OpenMP region of eight threads, which the core
// neither counts nor stops, on the processors its compressing threads use; on one processor
// those threads are no faster than this.

#include <cstdint>
#include <memory>
#include <span>

#include "core/src/crypto/rar5_checksums.h"

namespace brenmoor::core::crypto {

class Blake2spHasher {
  public:
    Blake2spHasher();   // throws std::runtime_error if libb2 refuses to start
    ~Blake2spHasher();  // wipes the state: it is made of the plaintext
    Blake2spHasher(const Blake2spHasher&) = delete;
    Blake2spHasher& operator=(const Blake2spHasher&) = delete;

    void update(std::span<const std::uint8_t> data);
    // The digest of everything fed so far; the hasher starts afresh after it.
    Blake2spDigest finish();

  private:
    void start();
    struct State;  // libb2's state, kept out of this header
    std::unique_ptr<State> state_;
};

}  // namespace brenmoor::core::crypto
