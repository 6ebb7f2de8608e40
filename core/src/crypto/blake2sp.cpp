#include "core/src/crypto/blake2sp.h"

#include <blake2.h>

#include <stdexcept>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {

struct Blake2spHasher::State {
    blake2sp_state libb2;
};

Blake2spHasher::Blake2spHasher() : state_(std::make_unique<State>()) {
    start();
}

Blake2spHasher::~Blake2spHasher() {
    wipe(&state_->libb2, sizeof state_->libb2);
}

void Blake2spHasher::start() {
    if (blake2sp_init(&state_->libb2, kBlake2spSize) != 0)
        throw std::runtime_error("BLAKE2sp could not start");
}

void Blake2spHasher::update(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    if (blake2sp_update(&state_->libb2, data.data(), data.size()) != 0)
        throw std::runtime_error("BLAKE2sp refused data");
}

Blake2spDigest Blake2spHasher::finish() {
    Blake2spDigest digest{};
    if (blake2sp_final(&state_->libb2, digest.data(), digest.size()) != 0)
        throw std::runtime_error("BLAKE2sp could not finish");
    wipe(&state_->libb2, sizeof state_->libb2);
    start();
    return digest;
}

}  // namespace brenmoor::core::crypto
