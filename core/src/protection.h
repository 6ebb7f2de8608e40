#pragma once

// What a job reads a protected archive with: its password, as the key cache keeps it (each key
// derived once per salt and count, the 65th refused), the way a derivation stops when the job is
// cancelled, and what the walk learnt of the password on the way.

#include <cstdint>
#include <optional>

#include "core/src/crypto/cancel_check.h"
#include "core/src/crypto/key_cache.h"
#include "core/src/crypto/secret.h"

namespace brenmoor::core {

struct Job;

class Protection {
  public:
    // Takes a copy of the job's RAR password; the job's own copy stays with the job.
    explicit Protection(const Job& job);
    Protection(const Protection&) = delete;
    Protection& operator=(const Protection&) = delete;

    crypto::KeyCache& keys() { return keys_; }
    const crypto::CancelCheck& cancel_check() const { return cancel_; }

    // The password's bytes in the DOS code page, as RAR 1.5 and 2.0 keyed with them; none where
    // a character has no place in it.
    const std::optional<crypto::Secret>& dos_password() const { return dos_password_; }

    // A check value met: the password opened the entry, or another password would have.
    void note_check(bool matched) { (matched ? matched_ : mismatched_) = true; }
    bool some_check_matched() const { return matched_; }
    bool some_check_failed() const { return mismatched_; }

  private:
    crypto::KeyCache keys_;
    crypto::CancelCheck cancel_;
    std::optional<crypto::Secret> dos_password_;
    bool matched_ = false;
    bool mismatched_ = false;
};

}  // namespace brenmoor::core
