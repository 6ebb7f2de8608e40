// RAR 2.9-4.x keys against what is independent of this code: the real header-encrypted
// archives of the corpus (the first encrypted header must decrypt to one whose CRC holds), and
// Debian's rarfile, whose own derivation reproduces RAR's SHA-1 quirk for long passwords.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/rar3_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hex.h"
#include "tests/support/process.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::core::crypto {
namespace {

namespace fs = std::filesystem;
using testing::byte_span;
using testing::to_hex;

const fs::path kCorpus = BRENMOOR_CORPUS_DIR;

Secret secret_of(const std::string& text) {
    return Secret(text.data(), text.size());
}

std::uint16_t le16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s.at(at)) |
                                      static_cast<unsigned char>(s.at(at + 1)) << 8);
}

// After the marker and the main header (in the clear, flag 0x80) each block is an 8-byte salt
// and the block's header encrypted with that salt's key and IV.
struct FirstBlock {
    std::string salt;
    std::string encrypted;  // enough AES blocks for any first header, and maybe data after
};

FirstBlock first_encrypted_block(const std::string& archive) {
    const std::size_t main = 7;
    EXPECT_NE(le16(archive, main + 3) & 0x0080, 0) << "headers encrypted";
    const std::size_t after = main + le16(archive, main + 5);
    const std::size_t blocks = std::min<std::size_t>(256, archive.size() - after - 8) / 16 * 16;
    return {archive.substr(after, 8), archive.substr(after + 8, blocks)};
}

// Whether the block decrypts to a header of a known type whose CRC16 holds.
bool decrypts_to_sound_header(const FirstBlock& block, const std::string& password) {
    const Rar3Keys keys = derive_rar3_keys(secret_of(password), byte_span(block.salt), {});
    std::string header = block.encrypted;
    AesCbcDecryptor(keys.key.bytes(), keys.iv.bytes()).decrypt(byte_span(header));
    const std::size_t size = le16(header, 5);
    if (size < 7 || size > header.size()) return false;
    const auto crc = static_cast<std::uint16_t>(
        crc32(0, reinterpret_cast<const Bytef*>(header.data() + 2), static_cast<uInt>(size - 2)));
    const auto type = static_cast<unsigned char>(header[2]);
    return crc == le16(header, 0) && (type == 0x74 || type == 0x7A);
}

TEST(Rar3CorpusKeys, FirstEncryptedHeaderDecryptsWithTheRightPasswordOnly) {
    BRENMOOR_REQUIRE(fs::exists(kCorpus / "PASSWORDS.tsv"), "the corpus at " << kCorpus);
    const struct {
        const char* file;
        const char* password;
    } archives[] = {
        {"test_read_format_rar_encryption_header.rar", "12345678"},
        {"test_read_format_rar4_encrypted_filenames.rar", "password"},
        {"test_read_format_rar4_solid_encrypted_filenames.rar", "password"},
    };
    for (const auto& a : archives) {
        SCOPED_TRACE(a.file);
        const FirstBlock block = first_encrypted_block(testing::read_file(kCorpus / a.file));
        EXPECT_TRUE(decrypts_to_sound_header(block, a.password));
        EXPECT_FALSE(decrypts_to_sound_header(block, "12345679"));
        EXPECT_FALSE(decrypts_to_sound_header(block, "Password"));
    }
}

// Passwords around the quirk: RAR's SHA-1 overwrites whole input blocks after the first, which
// happens from 29 UTF-16 units on (58 bytes and the 8-byte salt pass 64), at every offset the
// running length puts them.
TEST(Rar3Keys, AgreeWithRarfilesDerivationForShortAndLongPasswords) {
    BRENMOOR_REQUIRE(fs::exists(BRENMOOR_SYSTEM_PYTHON), "Python");
    const testing::ProcessResult probe =
        testing::run_process({BRENMOOR_SYSTEM_PYTHON, "-c", "import rarfile"});
    BRENMOOR_REQUIRE(probe.exit_code == 0, "python3-rarfile");
    const std::vector<std::string> passwords = {
        "password",
        "пароль",
        std::string(28, 'x'),
        std::string(29, 'y'),
        std::string(40, 'z') + "🔑",
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!",
    };
    const std::string salt("\x01\xFE\x00\x80saLT", 8);
    testing::TempDir dir;
    std::string input;
    for (const std::string& p : passwords)
        input += p + "\n";
    testing::write_file(dir / "passwords", input);
    const std::string script =
        "import sys, rarfile\n"
        "salt = bytes.fromhex(sys.argv[2])\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    key, iv = rarfile.rar3_s2k(line.rstrip('\\n'), salt)\n"
        "    print(key.hex(), iv.hex())\n";
    const testing::ProcessResult reference = testing::run_process(
        {BRENMOOR_SYSTEM_PYTHON, "-c", script, (dir / "passwords").string(), to_hex(salt)});
    ASSERT_EQ(reference.exit_code, 0) << reference.output;
    std::istringstream lines(reference.output);
    for (const std::string& p : passwords) {
        SCOPED_TRACE(p);
        std::string key, iv;
        lines >> key >> iv;
        const Rar3Keys ours = derive_rar3_keys(secret_of(p), byte_span(salt), {});
        EXPECT_EQ(to_hex(ours.key.bytes()), key);
        EXPECT_EQ(to_hex(ours.iv.bytes()), iv);
    }
}

TEST(Rar3Keys, StopsWhenToldAndRefusesAnOddSalt) {
    struct Stop {};
    int asked = 0;
    const std::string salt = "12345678";
    EXPECT_THROW(derive_rar3_keys(secret_of("pw"), byte_span(salt),
                                  [&] {
                                      if (++asked == 2) throw Stop{};
                                  }),
                 Stop);
    EXPECT_EQ(asked, 2);
    asked = 0;
    derive_rar3_keys(secret_of("pw"), byte_span(salt), [&] { ++asked; });
    EXPECT_EQ(asked, static_cast<int>(kRar3Rounds / kRoundsBetweenCancelChecks));
    const std::string odd = "1234567";
    EXPECT_THROW(derive_rar3_keys(secret_of("pw"), byte_span(odd), {}), std::invalid_argument);
}

}  // namespace
}  // namespace brenmoor::core::crypto
