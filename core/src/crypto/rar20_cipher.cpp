/*
 * Encrypts and decrypts 16-byte blocks in place, both directions sharing run_rounds(), after which
 * the block's ciphertext changes the key words for the next block. The constructor shuffles the
 * substitution table by the password and then encrypts the padded password itself, which brings
 * the key words to their starting values. Blocks must go through in stream order, since each
 * depends on the ciphertext of those before it.
 */
#include "core/src/crypto/rar20_cipher.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brenmoor::core::crypto {
namespace {

constexpr int kRounds = 32;
constexpr std::size_t kMaxPassword = 127;

// The substitution table before the password shuffles it.
constexpr std::array<std::uint8_t, 256> kInitialTable = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177,
    233, 14,  88,  219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,
    246, 13,  216, 40,  62,  29,  217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,
    91,  163, 178, 202, 67,  44,  235, 107, 250, 75,  234, 49,  167, 125, 211, 83,  114, 157, 144,
    32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,  121, 228, 61,  130, 213, 194, 174,
    251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245, 63,  11,  164, 200,
    31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210, 8,
    226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238,
    39,  134, 59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201,
    133, 74,  64,  20,  129, 224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180,
    58,  10,  118, 26,  102, 12,  50,  132, 22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161,
    56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241, 181, 190, 77,  225, 0,   46,  169, 186,
    68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184, 160, 96,  109, 37,  30,
    106, 140, 104, 150, 5,   204, 117, 112, 84};

// bits must be 1 to 31, because a shift by 32 is undefined for a 32-bit value.
std::uint32_t rotate_left(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// Building the word from shifts makes it little-endian on every machine and needs no alignment of
// p.
std::uint32_t load(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void store(std::uint8_t* p, std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(value >> (8 * k));
}

void require_blocks(std::span<std::uint8_t> data) {
    if (data.size() % kRar20BlockSize != 0)
        throw std::invalid_argument("RAR 2.0 cipher data that is not whole blocks");
}

}  // namespace

Rar20Cipher::Rar20Cipher(std::span<const std::uint8_t> password)
    : keys_{0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u}, table_(kInitialTable) {
    const z_crc_t* crc = get_crc_table();
    // The password zero-padded to whole blocks: the shuffle reads one byte past an odd length.
    const std::size_t length = std::min(password.size(), kMaxPassword);
    // The size always rounds up past length: 5 bytes take 16, 16 take 32, and an empty password
    // still takes 16.
    Secret padded((length + kRar20BlockSize) / kRar20BlockSize * kRar20BlockSize);
    std::copy_n(password.begin(), length, padded.data());
    const std::uint8_t* p = padded.data();
    for (unsigned j = 0; j < 256; ++j) {
        for (std::size_t i = 0; i < length; i += 2) {
            // The unsigned subtraction wraps and the mask brings it back into the table: a
            // password byte of 5 with j = 7 gives index 254. Only the low byte of the CRC entry is
            // kept.
            unsigned n1 = static_cast<std::uint8_t>(crc[(p[i] - j) & 0xFF]);
            const unsigned n2 = static_cast<std::uint8_t>(crc[(p[i + 1] + j) & 0xFF]);
            // n1 walks up to n2, wrapping after 255, so there are at most 255 swaps, and none if
            // they start equal. With i = 0, n1 = 254 and n2 = 1, it swaps 254 with 255, 255 with
            // 1, and 0 with 3. Swapping keeps the table a permutation.
            for (unsigned k = 1; n1 != n2; n1 = (n1 + 1) & 0xFF, ++k)
                std::swap(table_[n1], table_[(n1 + i + k) & 0xFF]);
        }
    }
    // Run for its effect on the key words; the encrypted password is dropped with the buffer. A
    // 16-byte password encrypts one block, not the spare zero block, and an empty one leaves table
    // and keys at their constants.
    for (std::size_t i = 0; i < length; i += kRar20BlockSize)
        encrypt_block(padded.data() + i);
}

Rar20Cipher::~Rar20Cipher() {
    wipe(keys_.data(), sizeof keys_);
    wipe(table_.data(), sizeof table_);
}

std::uint32_t Rar20Cipher::substitute(std::uint32_t value) const noexcept {
    return static_cast<std::uint32_t>(table_[value & 0xFF]) |
           static_cast<std::uint32_t>(table_[(value >> 8) & 0xFF]) << 8 |
           static_cast<std::uint32_t>(table_[(value >> 16) & 0xFF]) << 16 |
           static_cast<std::uint32_t>(table_[value >> 24]) << 24;
}

void Rar20Cipher::update_keys(const std::uint8_t* ciphertext) noexcept {
    const z_crc_t* crc = get_crc_table();
    // Each key word takes in every fourth ciphertext byte: keys_[0] gets bytes 0, 4, 8 and 12.
    for (std::size_t i = 0; i < kRar20BlockSize; i += 4) {
        for (std::size_t j = 0; j < 4; ++j)
            keys_[j] ^= static_cast<std::uint32_t>(crc[ciphertext[i + j]]);
    }
}

// The Feistel network over one block, its rounds in order or, to decrypt, backwards.
void Rar20Cipher::run_rounds(std::uint8_t* block, bool backwards) const noexcept {
    std::uint32_t a = load(block) ^ keys_[0];
    std::uint32_t b = load(block + 4) ^ keys_[1];
    std::uint32_t c = load(block + 8) ^ keys_[2];
    std::uint32_t d = load(block + 12) ^ keys_[3];
    for (int step = 0; step < kRounds; ++step) {
        // Decryption starts at round 31, so the key words are used in the order 3, 2, 1, 0 rather
        // than 0, 1, 2, 3.
        const int round = backwards ? kRounds - 1 - step : step;
        const std::uint32_t key = keys_[static_cast<std::size_t>(round & 3)];
        // ta and tb are both worked out from the old c and d, which must not be overwritten until
        // both are ready.
        const std::uint32_t ta = a ^ substitute((c + rotate_left(d, 11)) ^ key);
        const std::uint32_t tb = b ^ substitute((d ^ rotate_left(c, 17)) + key);
        a = c;
        b = d;
        c = ta;
        d = tb;
    }
    // The halves are written back crossed, undoing the last round's swap. With that, the same loop
    // undoes itself when the key order is reversed, and substitute() needs no inverse table.
    store(block, c ^ keys_[0]);
    store(block + 4, d ^ keys_[1]);
    store(block + 8, a ^ keys_[2]);
    store(block + 12, b ^ keys_[3]);
}

void Rar20Cipher::encrypt_block(std::uint8_t* block) noexcept {
    run_rounds(block, false);
    update_keys(block);
}

void Rar20Cipher::decrypt_block(std::uint8_t* block) noexcept {
    // The rounds overwrite the block with plaintext, but the key words must change by the
    // ciphertext, so it is saved first. encrypt_block() needs no copy, as its block ends up
    // holding the ciphertext.
    std::array<std::uint8_t, kRar20BlockSize> ciphertext;
    std::copy_n(block, kRar20BlockSize, ciphertext.begin());
    run_rounds(block, true);
    update_keys(ciphertext.data());
}

void Rar20Cipher::encrypt(std::span<std::uint8_t> data) {
    require_blocks(data);
    for (std::size_t i = 0; i < data.size(); i += kRar20BlockSize)
        encrypt_block(data.data() + i);
}

void Rar20Cipher::decrypt(std::span<std::uint8_t> data) {
    // Checked before the loop, so a bad length leaves both data and key words as they were.
    require_blocks(data);
    for (std::size_t i = 0; i < data.size(); i += kRar20BlockSize)
        decrypt_block(data.data() + i);
}

}  // namespace brenmoor::core::crypto
