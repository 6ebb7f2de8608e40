// AES-CBC against NIST SP 800-38A's published vectors (F.2.1-F.2.6), in both directions, and
// the chaining value carried from one call to the next as a stream split across volumes needs.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/src/crypto/aes_cbc.h"
#include "tests/support/hex.h"

namespace brenmoor::core::crypto {
namespace {

using testing::byte_span;
using testing::from_hex;
using testing::to_hex;

const std::string kIv = from_hex("000102030405060708090a0b0c0d0e0f");
// Four 16-byte blocks, with no padding involved.
const std::string kPlain = from_hex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

// One key size with the ciphertext that kPlain gives under it and kIv.
struct Vector {
    const char* name;
    std::string key;
    std::string cipher;
};

const Vector kVectors[] = {
    {"AES128", from_hex("2b7e151628aed2a6abf7158809cf4f3c"),
     from_hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
              "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7")},
    {"AES256", from_hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
     from_hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b")},
};

// The span has a fixed length of 16 and only points into s, so s needs at least 16 bytes and must
// outlive the use of the span.
std::span<const std::uint8_t, kAesBlockSize> iv_of(const std::string& s) {
    return std::span<const std::uint8_t, kAesBlockSize>(byte_span(s).data(), kAesBlockSize);
}

class AesCbcVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(AesCbcVectors, EncryptsAndDecryptsAsPublished) {
    const Vector& v = GetParam();
    std::string data = kPlain;
    // Works in place: data holds the ciphertext afterwards, and the decryptor below turns that
    // same buffer back into the plaintext.
    AesCbcEncryptor(byte_span(v.key), iv_of(kIv)).encrypt(byte_span(data));
    EXPECT_EQ(to_hex(data), to_hex(v.cipher));
    AesCbcDecryptor(byte_span(v.key), iv_of(kIv)).decrypt(byte_span(data));
    EXPECT_EQ(to_hex(data), to_hex(kPlain));
}

// The four blocks handed in as 1 + 2 + 0 + 1 blocks, as a reader meets them across volumes.
TEST_P(AesCbcVectors, KeepsTheChainAcrossCalls) {
    const Vector& v = GetParam();
    std::string data = v.cipher;
    // A single decryptor takes all the pieces. After each call it must hold the last ciphertext
    // block it saw, since CBC combines that with the next block.
    AesCbcDecryptor decryptor(byte_span(v.key), iv_of(kIv));
    const auto all = byte_span(data);
    decryptor.decrypt(all.subspan(0, 16));
    decryptor.decrypt(all.subspan(16, 32));
    // An empty piece must leave the chaining value alone, or the last block would come out wrong.
    decryptor.decrypt(all.subspan(48, 0));
    decryptor.decrypt(all.subspan(48, 16));
    EXPECT_EQ(to_hex(data), to_hex(kPlain));

    std::string encrypted = kPlain;
    AesCbcEncryptor encryptor(byte_span(v.key), iv_of(kIv));
    // Encrypts one block per call; the result equals the published ciphertext only if each output
    // block is carried into the next call.
    for (std::size_t at = 0; at < encrypted.size(); at += 16)
        encryptor.encrypt(byte_span(encrypted).subspan(at, 16));
    EXPECT_EQ(to_hex(encrypted), to_hex(v.cipher));
}

// A fresh chain under the same key: the second block alone, with the first ciphertext block
// as its IV, decrypts to the second plaintext block.
TEST_P(AesCbcVectors, RestartsWithANewIv) {
    const Vector& v = GetParam();
    AesCbcDecryptor decryptor(byte_span(v.key), iv_of(kIv));
    std::string first = v.cipher.substr(0, 16);
    decryptor.decrypt(byte_span(first));
    // CBC decryption needs only the preceding ciphertext block. With bytes 16 to 31 as the IV,
    // bytes 32 to 47 decrypt correctly although the second block never went through the decryptor.
    // The substring is a temporary that lives just for this call.
    decryptor.restart(iv_of(v.cipher.substr(16, 16)));
    std::string third = v.cipher.substr(32, 16);
    decryptor.decrypt(byte_span(third));
    EXPECT_EQ(to_hex(first), to_hex(kPlain.substr(0, 16)));
    EXPECT_EQ(to_hex(third), to_hex(kPlain.substr(32, 16)));
}

// Runs each of the tests above once for every entry of kVectors, named after its key size.
INSTANTIATE_TEST_SUITE_P(Sp800_38a, AesCbcVectors, ::testing::ValuesIn(kVectors),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AesCbc, RefusesPartBlocksAndOddKeysAndIvs) {
    const std::string key(32, 'k');
    // One byte short of a block.
    std::string part(15, 'x');
    AesCbcDecryptor decryptor(byte_span(key), iv_of(kIv));
    EXPECT_THROW(decryptor.decrypt(byte_span(part)), std::invalid_argument);
    // 24 bytes is a valid AES-192 key, but this class is expected to take the other two sizes
    // only.
    const std::string odd(24, 'k');
    EXPECT_THROW(AesCbcDecryptor(byte_span(odd), iv_of(kIv)), std::invalid_argument);
    // first(8) makes a span whose length is known only at run time, so the constructor has to
    // check it and throw.
    EXPECT_THROW(AesCbcDecryptor(byte_span(key), byte_span(kIv).first(8)), std::invalid_argument);
    // Restarting checks its IV as the constructor does: 15 bytes is one too few.
    EXPECT_THROW(decryptor.restart(byte_span(kIv).first(15)), std::invalid_argument);
}

}  // namespace
}  // namespace brenmoor::core::crypto
