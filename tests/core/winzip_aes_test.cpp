// The WinZip AES-256 (AE-2) pieces, proven by independent ZIP readers: a ZIP written by hand
// around them (one entry stored, one deflated) must pass 7-Zip's test and extract to the same
// bytes with 7-Zip and with libarchive's bsdtar, and both must refuse a wrong password.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "core/src/crypto/winzip_aes_keys.h"
#include "core/src/crypto/winzip_aes_stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hex.h"
#include "tests/support/process.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::core::crypto {
namespace {

using testing::byte_span;

void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string raw_deflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Entry {
    std::string name;
    std::string data;
    bool deflated;
    std::string salt;  // 16 bytes
};

// Salt, verifier, the payload encrypted in pieces of uneven sizes, then the tag.
std::string encrypted_body(const Entry& e, const std::string& password) {
    const WinZipKeys keys = derive_winzip_keys(
        Secret(password.data(), password.size()),
        std::span<const std::uint8_t, kWinZipSaltSize>(byte_span(e.salt).data(), kWinZipSaltSize));
    std::string payload = e.deflated ? raw_deflate(e.data) : e.data;
    WinZipEncryptor encryptor(keys);
    const std::size_t pieces[] = {1, 15, 16, 17, 1000, 4096, 70000};
    std::size_t at = 0;
    for (const std::size_t piece : pieces) {
        const std::size_t n = std::min(piece, payload.size() - at);
        encryptor.encrypt(byte_span(payload).subspan(at, n));
        at += n;
    }
    encryptor.encrypt(byte_span(payload).subspan(at));
    const WinZipTag tag = encryptor.finish();
    return e.salt + std::string(reinterpret_cast<const char*>(keys.verifier.data()), 2) + payload +
           std::string(reinterpret_cast<const char*>(tag.data()), tag.size());
}

// The AES extra field: AE-2, vendor "AE", AES-256, then the real method. AE-2 stores CRC 0.
std::string aes_extra(bool deflated) {
    std::string extra;
    put(extra, 0x9901, 2);
    put(extra, 7, 2);
    put(extra, 2, 2);
    extra += "AE";
    extra.push_back(3);
    put(extra, deflated ? 8 : 0, 2);
    return extra;
}

// With `spoiled_tag`, each entry's authentication code has one bit flipped.
std::string zip_of(const std::vector<Entry>& entries, const std::string& password,
                   bool spoiled_tag = false) {
    std::string out;
    std::string central;
    for (const Entry& e : entries) {
        std::string body = encrypted_body(e, password);
        if (spoiled_tag) body.back() = static_cast<char>(body.back() ^ 0x01);
        const std::string extra = aes_extra(e.deflated);
        std::string common;
        put(common, 51, 2);      // version needed: 5.1
        put(common, 0x0801, 2);  // encrypted, UTF-8 name
        put(common, 99, 2);      // AES
        put(common, 0, 2);       // time
        put(common, 0x21, 2);    // date: 1980-01-01
        put(common, 0, 4);       // CRC: none in AE-2
        put(common, body.size(), 4);
        put(common, e.data.size(), 4);
        put(common, e.name.size(), 2);
        put(common, extra.size(), 2);

        std::string local;
        put(local, 0x04034b50, 4);
        const std::size_t offset = out.size();
        out += local + common + e.name + extra + body;

        put(central, 0x02014b50, 4);
        put(central, 0x033F, 2);  // made by: Unix, 6.3
        central += common;
        put(central, 0, 2);  // comment
        put(central, 0, 2);  // disk
        put(central, 0, 2);  // internal attributes
        put(central, 0100644u << 16, 4);
        put(central, offset, 4);
        central += e.name + extra;
    }
    const std::size_t central_at = out.size();
    out += central;
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, entries.size(), 2);
    put(out, entries.size(), 2);
    put(out, central.size(), 4);
    put(out, central_at, 4);
    put(out, 0, 2);
    return out;
}

class WinZipAes : public ::testing::TestWithParam<std::string> {};

TEST_P(WinZipAes, IndependentReadersOpenWhatWasEncrypted) {
    BRENMOOR_REQUIRE(testing::have_program("7zz"), "7zz (7zip)");
    BRENMOOR_REQUIRE(testing::have_program("bsdtar"), "bsdtar (libarchive-tools)");
    const std::string password = GetParam();
    // More than 2^16 blocks, so the counter carries into its third byte.
    const std::vector<Entry> entries = {
        {"stored.bin", testing::random_bytes((1u << 20) + 4099, 11), false,
         std::string(16, '\x01')},
        {"deflated.txt", testing::text_like(300000, 12), true, testing::random_bytes(16, 13)},
        {"empty", "", false, std::string(16, '\x7F')},
    };
    testing::TempDir dir;
    const auto zip = dir / "aes.zip";
    testing::write_file(zip, zip_of(entries, password));

    const testing::ProcessResult test =
        testing::run_process({"7zz", "t", "-p" + password, zip.string()});
    EXPECT_EQ(test.exit_code, 0) << test.output;
    const testing::ProcessResult seven = testing::run_process(
        {"7zz", "x", "-y", "-p" + password, "-o" + (dir / "7z").string(), zip.string()});
    EXPECT_EQ(seven.exit_code, 0) << seven.output;
    std::filesystem::create_directory(dir / "bsdtar");
    const testing::ProcessResult libarchive = testing::run_process(
        {"bsdtar", "--passphrase", password, "-xf", zip.string(), "-C", (dir / "bsdtar").string()});
    EXPECT_EQ(libarchive.exit_code, 0) << libarchive.output;
    for (const Entry& e : entries) {
        for (const char* reader : {"7z", "bsdtar"}) {
            const auto path = dir / reader / e.name;
            ASSERT_TRUE(std::filesystem::exists(path)) << reader << ": " << e.name;
            EXPECT_TRUE(testing::read_file(path) == e.data) << reader << ": " << e.name;
        }
    }

    // A wrong password, and the right one over a spoiled authentication code: both readers
    // check the code, so the one they accepted above was right.
    const auto spoiled = dir / "spoiled.zip";
    testing::write_file(spoiled, zip_of(entries, password, true));
    const struct {
        std::filesystem::path zip;
        std::string password;
    } refusals[] = {{zip, password + "x"}, {spoiled, password}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.zip.filename().string() + " with " + r.password);
        EXPECT_NE(testing::run_process({"7zz", "t", "-p" + r.password, r.zip.string()}).exit_code,
                  0);
        const auto out = dir / ("refused-" + std::to_string(&r - refusals));
        std::filesystem::create_directory(out);
        EXPECT_NE(testing::run_process({"bsdtar", "--passphrase", r.password, "-xf", r.zip.string(),
                                        "-C", out.string()})
                      .exit_code,
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, WinZipAes,
                         ::testing::Values(std::string("secret"), std::string("пароль-AES")),
                         [](const auto& p) { return p.index == 0 ? "Ascii" : "Cyrillic"; });

}  // namespace
}  // namespace brenmoor::core::crypto
