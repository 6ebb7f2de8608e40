// RAR5's keys against what is independent of this code: the published PBKDF2-HMAC-SHA256
// vectors for the one-pass chain, and the real archives of the corpus for the rest (the check
// value each header stores, the tweaked CRC32 of a file whose content is known, the AES-256 of
// encrypted headers and data).

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/src/crypto/aes_cbc.h"
#include "core/src/crypto/pbkdf2_sha256.h"
#include "core/src/crypto/rar5_checksums.h"
#include "core/src/crypto/rar5_keys.h"
#include "core/src/failure.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hex.h"
#include "tests/support/requirements.h"

namespace brenmoor::core::crypto {
namespace {

namespace fs = std::filesystem;
using testing::byte_span;
using testing::from_hex;
using testing::to_hex;

// Derives RAR5 keys from passwords and holds the results against published vectors and against
// values stored in real archives. A small parser, file_headers, walks the blocks of an archive
// with clear headers and collects each file's encryption record, CRC and packed data;
// corpus_encrypted_files keeps the encrypted ones. The corpus tests then derive keys from a
// record's salt and round count and try them on the check value, the tweaked CRC32 and the
// ciphertext. The archive with encrypted headers is read by hand in the last test, since the
// parser cannot see past its first header.
const fs::path kCorpus = BRENMOOR_CORPUS_DIR;

Secret secret_of(const std::string& text) {
    return Secret(text.data(), text.size());
}

// ---- PBKDF2-HMAC-SHA256: RFC 7914 section 11 and the widely published RFC 6070-style set ----

TEST(Pbkdf2Sha256, GivesThePublishedValuesAtEachCountOfOneChain) {
    // One call returns a value for each count, in the same order. The chain to 4096 passes through
    // 1 and 2, so the earlier values are taken on the way.
    const std::array<std::uint32_t, 3> counts = {1, 2, 4096};
    const std::vector<Secret> values =
        pbkdf2_hmac_sha256_at(secret_of("password"), byte_span(std::string("salt")), counts, {});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(to_hex(values[0].bytes()),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(to_hex(values[1].bytes()),
              "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    EXPECT_EQ(to_hex(values[2].bytes()),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");

    // The published value for these inputs is 64 bytes long. PBKDF2 makes its output in separate
    // blocks of 32 bytes with SHA-256, so the first half can be compared alone.
    const std::array<std::uint32_t, 1> rfc7914 = {80000};
    EXPECT_EQ(to_hex(pbkdf2_hmac_sha256_at(secret_of("Password"), byte_span(std::string("NaCl")),
                                           rfc7914, {})[0]
                         .bytes()),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
}

TEST(Pbkdf2Sha256, AsksToGoOnEveryFewThousandRoundsAndStopsWhenTold) {
    const std::array<std::uint32_t, 1> counts = {1u << 16};
    int asked = 0;
    pbkdf2_hmac_sha256_at(secret_of("pw"), byte_span(std::string("salt")), counts,
                          [&] { ++asked; });
    // One call fewer than the full number is accepted, so the derivation need not ask again once
    // its last rounds are done.
    EXPECT_GE(asked, static_cast<int>((1u << 16) / kRoundsBetweenCancelChecks) - 1);

    struct Stop {};
    asked = 0;
    // The exception thrown by the callback must come out of the derivation unchanged. The count
    // staying at 3 shows that nothing was asked after it.
    EXPECT_THROW(pbkdf2_hmac_sha256_at(secret_of("pw"), byte_span(std::string("salt")), counts,
                                       [&] {
                                           if (++asked == 3) throw Stop{};
                                       }),
                 Stop);
    EXPECT_EQ(asked, 3);
}

TEST(Rar5Keys, RefusesMoreRoundsThanRarAllows) {
    const std::array<std::uint8_t, kRar5SaltSize> salt{};
    try {
        // One step above the largest exponent. It must be refused as a corrupt archive, with the
        // count in the message, because the exponent comes from the archive and each step doubles
        // the work.
        derive_rar5_keys(secret_of("pw"), salt, kRar5MaxKdfLog2 + 1, {});
        FAIL() << "a count of 2^25 was accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, static_cast<int>(RunStatus::CorruptArchive));
        EXPECT_NE(std::string(failure.what()).find("2^25"), std::string::npos) << failure.what();
    }
}

// ---- The corpus: RAR5 archives WinRAR wrote, with the passwords PASSWORDS.tsv gives ----

std::uint64_t vint(const std::string& s, std::size_t& at) {
    // Seven bits a byte, lowest group first, and a set top bit says another byte follows: 0x85
    // 0x02 gives 5 + (2 << 7) = 261. The position is left just after the number, so calls in a row
    // read successive fields, and a truncated number makes at() throw.
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(s.at(at++));
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
}

std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // Goes from the highest byte down, so the bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    return v;
}

// The round count is kept as its exponent: 15 means 2^15 = 32768 rounds. The check stays empty
// when bit 0 of the flags is clear.
struct EncryptionRecord {
    std::uint64_t flags = 0;
    unsigned log2_count = 0;
    std::string salt, iv, check;
};

// The data is as the archive holds it, compressed and still encrypted where there is a record. No
// record means the file is in the clear.
struct FileHeader {
    std::string name;
    std::uint32_t crc = 0;
    std::string data;
    std::optional<EncryptionRecord> encryption;
};

// The file headers of a RAR5 archive whose headers are in the clear.
std::vector<FileHeader> file_headers(const std::string& archive) {
    std::vector<FileHeader> files;
    // Starts after the 8-byte signature. Each block is a CRC32, a size, the header and then its
    // data.
    for (std::size_t at = 8; at < archive.size();) {
        std::size_t pos = at + 4;
        const std::uint64_t size = vint(archive, pos);
        // The size counts from just after its own field to the end of the header, extra area
        // included. The data area lies beyond it.
        const std::size_t end = pos + size;
        const std::uint64_t type = vint(archive, pos);
        const std::uint64_t flags = vint(archive, pos);
        // Both sizes are optional and come in this order, so each has to be read when its flag is
        // set or the later fields shift.
        const std::uint64_t extra = (flags & 1) != 0 ? vint(archive, pos) : 0;
        const std::uint64_t data = (flags & 2) != 0 ? vint(archive, pos) : 0;
        if (type == 2) {
            FileHeader file;
            const std::uint64_t file_flags = vint(archive, pos);
            // Read for the move alone: the fields have no fixed width, so they must be decoded to
            // be passed.
            vint(archive, pos);  // unpacked size
            vint(archive, pos);  // attributes
            if ((file_flags & 2) != 0) pos += 4;
            if ((file_flags & 4) != 0) file.crc = le32(archive, pos), pos += 4;
            vint(archive, pos);  // compression
            vint(archive, pos);  // host
            const std::uint64_t name_size = vint(archive, pos);
            file.name = archive.substr(pos, name_size);
            // The extra area is the tail of the header, so it is found by counting back from the
            // end, without parsing what follows the name.
            for (std::size_t r = end - extra; r < end;) {
                const std::uint64_t record_size = vint(archive, r);
                // Taken before the type is read, so records of other types, and the unread rest of
                // this one, are stepped over.
                const std::size_t next = r + record_size;
                if (vint(archive, r) == 1) {
                    EncryptionRecord e;
                    vint(archive, r);  // version
                    e.flags = vint(archive, r);
                    // A plain byte, not a variable-length number. The salt, the IV and the 12-byte
                    // check follow at offsets 0, 16 and 32.
                    e.log2_count = static_cast<unsigned char>(archive.at(r++));
                    e.salt = archive.substr(r, 16);
                    e.iv = archive.substr(r + 16, 16);
                    if ((e.flags & 1) != 0) e.check = archive.substr(r + 32, 12);
                    file.encryption = e;
                }
                r = next;
            }
            file.data = archive.substr(end, data);
            files.push_back(file);
        }
        // Applies to blocks of other types as well, whose data is skipped unread.
        at = end + data;
    }
    return files;
}

// Gives the fixed-size view that the key functions take. The string must hold at least N bytes,
// which is not checked here, and must outlive the view.
template <std::size_t N>
std::span<const std::uint8_t, N> fixed(const std::string& s) {
    return std::span<const std::uint8_t, N>(byte_span(s).data(), N);
}

// PASSWORDS.tsv: d.txt of test_read_format_rar5_encrypted.rar has a password of its own.
std::string password_of(const std::string& archive, const std::string& file) {
    // The archive has to match too: the solid one also has a d.txt, and its password is the common
    // one.
    return archive == "test_read_format_rar5_encrypted.rar" && file == "d.txt" ? "password2"
                                                                               : "password";
}

// A file travels with its archive's name because the password depends on both.
struct Encrypted {
    std::string archive;
    FileHeader file;
};

// Reads the archives straight away, so a test calls REQUIRE_CORPUS first.
std::vector<Encrypted> corpus_encrypted_files() {
    std::vector<Encrypted> out;
    for (const char* name :
         {"test_read_format_rar5_encrypted.rar", "test_read_format_rar5_solid_encrypted.rar"}) {
        for (const FileHeader& f : file_headers(testing::read_file(kCorpus / name))) {
            if (f.encryption) out.push_back({name, f});
        }
    }
    return out;
}

#define REQUIRE_CORPUS() \
    BRENMOOR_REQUIRE(fs::exists(kCorpus / "PASSWORDS.tsv"), "the corpus at " << kCorpus)

TEST(Rar5CorpusKeys, CheckValueTellsTheRightPasswordAWrongOneAndADamagedRecord) {
    REQUIRE_CORPUS();
    const std::vector<Encrypted> files = corpus_encrypted_files();
    // Without the count, a parser that found nothing would let the loop pass with no key tried.
    ASSERT_EQ(files.size(), 6u) << "b.txt, d.txt and the four solid files";
    for (const Encrypted& e : files) {
        SCOPED_TRACE(e.archive + ": " + e.file.name);
        const EncryptionRecord& r = *e.file.encryption;
        ASSERT_EQ(r.check.size(), kRar5StoredCheckSize);
        const auto stored = fixed<kRar5StoredCheckSize>(r.check);
        EXPECT_TRUE(rar5_check_value_intact(stored));

        const Rar5Keys right = derive_rar5_keys(secret_of(password_of(e.archive, e.file.name)),
                                                fixed<16>(r.salt), r.log2_count, {});
        EXPECT_EQ(verify_rar5_check_value(right, stored), Rar5CheckVerdict::Matches);
        const Rar5Keys wrong =
            derive_rar5_keys(secret_of("passwork"), fixed<16>(r.salt), r.log2_count, {});
        EXPECT_EQ(verify_rar5_check_value(wrong, stored), Rar5CheckVerdict::WrongPassword);

        // The first eight bytes are the check value and the last four its checksum; the first and
        // last byte of each part are tried. Even with the right password the verdict must be a
        // damaged record, so that damage is not blamed on the password.
        for (const std::size_t at :
             {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{11}}) {
            std::string damaged = r.check;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
            EXPECT_EQ(verify_rar5_check_value(right, fixed<kRar5StoredCheckSize>(damaged)),
                      Rar5CheckVerdict::DamagedRecord)
                << "byte " << at;
        }
    }
}

// Each file holds "This is from X.txt"; with flag 0x02 its header stores the CRC32 of that
// through the hash key.
TEST(Rar5CorpusKeys, TweakedCrcIsWhatTheHeaderStores) {
    REQUIRE_CORPUS();
    int tweaked = 0;
    for (const Encrypted& e : corpus_encrypted_files()) {
        SCOPED_TRACE(e.archive + ": " + e.file.name);
        const EncryptionRecord& r = *e.file.encryption;
        // For b.txt this is the 18 characters "This is from b.txt", so the real CRC is known
        // without decompressing anything.
        const std::string content = "This is from " + e.file.name;
        const auto real = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        const Rar5Keys keys = derive_rar5_keys(secret_of(password_of(e.archive, e.file.name)),
                                               fixed<16>(r.salt), r.log2_count, {});
        if ((r.flags & 0x02) == 0) {
            EXPECT_EQ(e.file.crc, real) << "checksums in the clear";
            continue;
        }
        ++tweaked;
        // Shows that the stored value really is altered; otherwise a function returning the CRC
        // unchanged would pass the next check.
        EXPECT_NE(e.file.crc, real);
        EXPECT_EQ(rar5_stored_crc32(keys.hash_key, real), e.file.crc);
        const Rar5Keys wrong =
            derive_rar5_keys(secret_of("password3"), fixed<16>(r.salt), r.log2_count, {});
        // The hash key comes from the password, so a wrong one turns the true CRC into another
        // value.
        EXPECT_NE(rar5_stored_crc32(wrong.hash_key, real), e.file.crc);
    }
    // The sixth file takes the branch for checksums in the clear, so both branches are known to
    // have run.
    EXPECT_EQ(tweaked, 5) << "b.txt and d.txt, and b.txt to d.txt of the solid archive";
}

// The decrypted data of a compressed file starts with a block header: flags, then a checksum
// byte that is 0x5A XORed with the flags and the block size's bytes.
TEST(Rar5CorpusKeys, DecryptedDataStartsWithAnIntactCompressedBlock) {
    REQUIRE_CORPUS();
    for (const Encrypted& e : corpus_encrypted_files()) {
        SCOPED_TRACE(e.archive + ": " + e.file.name);
        const EncryptionRecord& r = *e.file.encryption;
        const Rar5Keys keys = derive_rar5_keys(secret_of(password_of(e.archive, e.file.name)),
                                               fixed<16>(r.salt), r.log2_count, {});
        // A copy, because the decryption works in place and needs whole 16-byte blocks.
        std::string data = e.file.data;
        ASSERT_EQ(data.size() % 16, 0u);
        AesCbcDecryptor(keys.key.bytes(), fixed<16>(r.iv)).decrypt(byte_span(data));
        const auto flags = static_cast<unsigned char>(data[0]);
        // Bits 3 and 4 hold the number of size bytes less one: flags 0x88 give 1 + 1 = 2, so
        // data[2] and data[3] enter the sum.
        const std::size_t size_bytes = ((flags >> 3) & 3u) + 1;
        unsigned char sum = 0x5A ^ flags;
        for (std::size_t i = 0; i < size_bytes; ++i)
            sum = static_cast<unsigned char>(sum ^ static_cast<unsigned char>(data[2 + i]));
        EXPECT_EQ(static_cast<unsigned char>(data[1]), sum);
    }
}

// With header encryption an encryption header follows the signature, then each header is a
// 16-byte IV and the header encrypted; the first is the main header, whose CRC32 must hold.
TEST(Rar5CorpusKeys, DecryptsTheFirstEncryptedHeader) {
    REQUIRE_CORPUS();
    for (const char* name : {"test_read_format_rar5_encrypted_filenames.rar",
                             "test_read_format_rar5_solid_encrypted_filenames.rar"}) {
        SCOPED_TRACE(name);
        const std::string archive = testing::read_file(kCorpus / name);
        // Passes the signature and the header's CRC32.
        std::size_t pos = 8 + 4;
        const std::uint64_t size = vint(archive, pos);
        const std::size_t end = pos + size;
        ASSERT_EQ(vint(archive, pos), 4u) << "encryption header";
        vint(archive, pos);  // header flags
        ASSERT_EQ(vint(archive, pos), 0u) << "AES-256";
        // The check value is optional, and the 12 bytes after the salt are one only when this bit
        // is set.
        ASSERT_EQ(vint(archive, pos) & 1, 1u) << "check value present";
        const unsigned log2_count = static_cast<unsigned char>(archive.at(pos++));
        const std::string salt = archive.substr(pos, 16);
        const std::string check = archive.substr(pos + 16, 12);

        for (const char* password : {"password", "Password"}) {
            const bool right = std::string(password) == "password";
            const Rar5Keys keys =
                derive_rar5_keys(secret_of(password), fixed<16>(salt), log2_count, {});
            EXPECT_EQ(verify_rar5_check_value(keys, fixed<12>(check)),
                      right ? Rar5CheckVerdict::Matches : Rar5CheckVerdict::WrongPassword);
            // The IV takes the 16 bytes at the end of the clear header. Two cipher blocks after it
            // are enough to hold the main header.
            std::string header = archive.substr(end + 16, 32);
            // The IV's string is a temporary that lives until the statement ends, so the decryptor
            // is built and used in one statement.
            AesCbcDecryptor(keys.key.bytes(), fixed<16>(archive.substr(end, 16)))
                .decrypt(byte_span(header));
            std::size_t at = 4;
            const std::uint64_t header_size = vint(header, at);
            // A wrong password gives a meaningless size, and this keeps the CRC from reading past
            // the 32 bytes.
            const bool fits = at + header_size <= header.size();
            // The CRC covers the size field and the header after it. With a one-byte size of 10,
            // the position is 5 and 5 - 4 + 10 = 11 bytes are summed from offset 4.
            const bool crc_holds =
                fits && crc32(0, reinterpret_cast<const Bytef*>(header.data() + 4),
                              static_cast<uInt>(at - 4 + header_size)) == le32(header, 0);
            EXPECT_EQ(crc_holds, right) << password;
            if (right) {
                EXPECT_EQ(static_cast<unsigned char>(header[at]), 1) << "main header";
            }
        }
    }
}

}  // namespace
}  // namespace brenmoor::core::crypto
