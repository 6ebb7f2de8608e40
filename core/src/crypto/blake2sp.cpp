#include "core/src/crypto/blake2sp.h"

#include <blake2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "core/src/crypto/secret.h"

namespace brenmoor::core::crypto {
namespace {

constexpr std::size_t kLeaves = 8;
constexpr std::size_t kBlock = BLAKE2S_BLOCKBYTES;
constexpr std::size_t kStripe = kLeaves * kBlock;  // one block for each leaf in turn

// A node of the two-level tree: leaves at depth 0 numbered 0 to 7, the root at depth 1.
void start_node(blake2s_state& node, std::size_t offset, std::uint8_t depth, bool last) {
    blake2s_param p;
    std::memset(&p, 0, sizeof p);
    p.digest_length = BLAKE2S_OUTBYTES;
    p.fanout = kLeaves;
    p.depth = 2;
    p.node_offset[0] = static_cast<std::uint8_t>(offset);
    p.node_depth = depth;
    p.inner_length = BLAKE2S_OUTBYTES;
    if (blake2s_init_param(&node, &p) != 0) throw std::runtime_error("BLAKE2s could not start");
    node.last_node = last ? 1 : 0;
}

void feed(blake2s_state& node, const std::uint8_t* data, std::size_t size) {
    if (blake2s_update(&node, data, size) != 0) throw std::runtime_error("BLAKE2s refused data");
}

}  // namespace

struct Blake2spHasher::State {
    std::array<blake2s_state, kLeaves> leaves;
    blake2s_state root;
    std::array<std::uint8_t, kStripe> stripe;  // bytes not yet handed to the leaves
    std::size_t held = 0;

    // A leaf keeps its last block until it is finished, so a stripe is handed on as soon as it
    // is whole: the digest does not depend on how the data was cut.
    void hand_on(const std::uint8_t* whole_stripe) {
        for (std::size_t i = 0; i < kLeaves; ++i)
            feed(leaves[i], whole_stripe + i * kBlock, kBlock);
    }
};

Blake2spHasher::Blake2spHasher() : state_(std::make_unique<State>()) {
    start();
}

Blake2spHasher::~Blake2spHasher() {
    wipe(state_.get(), sizeof(State));
}

void Blake2spHasher::start() {
    for (std::size_t i = 0; i < kLeaves; ++i)
        start_node(state_->leaves[i], i, 0, i == kLeaves - 1);
    start_node(state_->root, 0, 1, true);
    state_->held = 0;
}

void Blake2spHasher::update(std::span<const std::uint8_t> data) {
    State& s = *state_;
    while (!data.empty()) {
        if (s.held == 0 && data.size() >= kStripe) {
            s.hand_on(data.data());
            data = data.subspan(kStripe);
            continue;
        }
        const std::size_t n = std::min(kStripe - s.held, data.size());
        std::copy_n(data.begin(), n, s.stripe.begin() + static_cast<std::ptrdiff_t>(s.held));
        s.held += n;
        data = data.subspan(n);
        if (s.held == kStripe) {
            s.hand_on(s.stripe.data());
            s.held = 0;
        }
    }
}

Blake2spDigest Blake2spHasher::finish() {
    State& s = *state_;
    std::array<std::uint8_t, BLAKE2S_OUTBYTES> leaf_digest{};
    for (std::size_t i = 0; i < kLeaves; ++i) {
        if (s.held > i * kBlock)
            feed(s.leaves[i], s.stripe.data() + i * kBlock, std::min(kBlock, s.held - i * kBlock));
        if (blake2s_final(&s.leaves[i], leaf_digest.data(), leaf_digest.size()) != 0)
            throw std::runtime_error("BLAKE2s could not finish");
        feed(s.root, leaf_digest.data(), leaf_digest.size());
    }
    Blake2spDigest digest{};
    if (blake2s_final(&s.root, digest.data(), digest.size()) != 0)
        throw std::runtime_error("BLAKE2s could not finish");
    wipe(leaf_digest.data(), leaf_digest.size());
    wipe(state_.get(), sizeof(State));
    start();
    return digest;
}

}  // namespace brenmoor::core::crypto
