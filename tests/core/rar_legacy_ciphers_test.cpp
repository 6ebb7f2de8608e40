// The RAR 1.5 and RAR 2.0 ciphers: what they encrypt, unar (an independent RAR reader) must
// decrypt to the same bytes with the password and refuse with another; the RAR 2.0 decryption
// must then give back the plaintext from exactly the ciphertext unar accepted.

#include <gtest/gtest.h>

#include <string>

#include "core/src/crypto/rar15_cipher.h"
#include "core/src/crypto/rar20_cipher.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hex.h"
#include "tests/support/process.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::core::crypto {
namespace {

using testing::byte_span;
using testing::to_hex;

struct Case {
    const char* name;
    std::uint8_t version;  // what the header says the file needs: it picks the cipher
    std::string password;
};

const Case kCases[] = {
    {"Rar15", 15, "secret"},
    {"Rar15Long", 15, "a rather long password, 41 characters ok"},
    {"Rar20", 20, "secret"},
    {"Rar20OddLength", 20, "odd"},
    {"Rar20TwoBlocks", 20, "sixteen+ bytes long!"},
};

std::string encrypt(const Case& c, std::string data) {
    if (c.version < 20) {
        Rar15Cipher(byte_span(c.password)).crypt(byte_span(data));
        return data;
    }
    data.resize((data.size() + 15) / 16 * 16, '\0');
    Rar20Cipher(byte_span(c.password)).encrypt(byte_span(data));
    return data;
}

// A RAR 1.5-4.x archive whose entries hold `ciphertext` as written, flagged encrypted without
// a salt, as RAR 1.5 and 2.0 write them.
std::string archive_of(const Case& c, const std::vector<std::string>& plain,
                       const std::vector<std::string>& ciphertext) {
    testing::RarArchive archive;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        testing::RarEntry e =
            testing::file_entry("file" + std::string(1, char('a' + i)), ciphertext[i]);
        e.encrypted = true;
        e.rar4_salt = "";
        e.rar4_version = c.version;
        e.declared_size = plain[i].size();
        e.data_crc = testing::crc32_of(plain[i]);
        archive.entries.push_back(e);
    }
    return write_rar4(archive);
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class LegacyCipher : public ::testing::TestWithParam<Case> {};

TEST_P(LegacyCipher, UnarDecryptsWhatItEncrypted) {
    BRENMOOR_REQUIRE(testing::have_program("unar"), "unar");
    const Case& c = GetParam();
    const std::vector<std::string> plain = {
        "", "x", "exactly sixteen!", testing::text_like(5000, 9), testing::random_bytes(333, 4)};
    std::vector<std::string> ciphertext;
    for (const std::string& p : plain)
        ciphertext.push_back(encrypt(c, p));
    EXPECT_NE(ciphertext[3].substr(0, 100), plain[3].substr(0, 100));

    testing::TempDir dir;
    testing::write_file(dir / "archive.rar", archive_of(c, plain, ciphertext));
    const testing::ProcessResult right =
        testing::run_process({"unar", "-q", "-no-directory", "-p", c.password, "-o",
                              (dir / "right").string(), (dir / "archive.rar").string()});
    ASSERT_EQ(right.exit_code, 0) << right.output;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::string name = "file" + std::string(1, char('a' + i));
        EXPECT_EQ(to_hex(testing::read_file(dir / "right" / name)), to_hex(plain[i])) << name;
    }
    const testing::ProcessResult wrong =
        testing::run_process({"unar", "-q", "-no-directory", "-p", c.password + "!", "-o",
                              (dir / "wrong").string(), (dir / "archive.rar").string()});
    EXPECT_NE(wrong.exit_code, 0) << wrong.output;

    if (c.version >= 20) {
        // The ciphertext unar accepted, decrypted here, in pieces of one and of many blocks: the
        // key words go on from block to block.
        std::string data = ciphertext[3];
        Rar20Cipher cipher(byte_span(c.password));
        cipher.decrypt(byte_span(data).subspan(0, 16));
        cipher.decrypt(byte_span(data).subspan(16));
        EXPECT_EQ(data.substr(0, plain[3].size()), plain[3]);
    } else {
        // The keystream goes on across calls of any length.
        std::string data = ciphertext[3];
        Rar15Cipher cipher(byte_span(c.password));
        cipher.crypt(byte_span(data).subspan(0, 3));
        cipher.crypt(byte_span(data).subspan(3, 1000));
        cipher.crypt(byte_span(data).subspan(1003));
        EXPECT_EQ(data, plain[3]);
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, LegacyCipher, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Rar20Cipher, RefusesPartBlocks) {
    std::string data(20, 'x');
    Rar20Cipher cipher(byte_span(std::string("pw")));
    EXPECT_THROW(cipher.decrypt(byte_span(data)), std::invalid_argument);
    EXPECT_THROW(cipher.encrypt(byte_span(data)), std::invalid_argument);
}

}  // namespace
}  // namespace brenmoor::core::crypto
