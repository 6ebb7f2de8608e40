// The fixture writer's encrypted archives, each kind opened by a reader that shares nothing with
// this project: unar for RAR5 and the RAR 1.5 and 2.0 ciphers; for RAR 2.9-4.x, whose AES unar
// 1.10 cannot decrypt (not even in WinRAR's own archives), Debian's rarfile with OpenSSL
// (rar29_reference_decrypt.py). With the password each reader must give back every file's
// bytes; with another it must not.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/hex.h"
#include "tests/support/process.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPassword = "fixture pässword";
// RAR 1.5 and 2.0 key with the password's 8-bit code page, which a reader can only guess.
const std::string kAsciiPassword = "fixture password";

// Files of every awkward size: none, under a block, blocks and a tail, many blocks.
std::vector<RarEntry> entries() {
    return {secret_file("notes.txt", "the secret notes\n"), secret_file("empty", ""),
            secret_file("block", std::string(32, 'b')),
            secret_file("big.bin", random_bytes(70000, 7)),
            file_entry("plain.txt", "in the clear")};
}

RarArchive encrypted(std::vector<RarEntry> files, const std::string& password = kPassword) {
    return with_password(std::move(files), password);
}

// Each archive in a folder of its own: unar takes files with similar names for volumes.
fs::path write_volumes(const fs::path& dir, const std::vector<std::string>& volumes) {
    fs::create_directories(dir);
    if (volumes.size() == 1) {
        write_file(dir / "archive.rar", volumes[0]);
        return dir / "archive.rar";
    }
    for (std::size_t i = 0; i < volumes.size(); ++i)
        write_file(dir / ("archive.part" + std::to_string(i + 1) + ".rar"), volumes[i]);
    return dir / "archive.part1.rar";
}

// ---- RAR5 and the RAR 1.5 and 2.0 ciphers: unar ----

void expect_unar_opens(const fs::path& rar, const std::vector<RarEntry>& files,
                       const std::string& password) {
    const fs::path out = rar.parent_path() / "right";
    const ProcessResult right = run_process(
        {"unar", "-q", "-no-directory", "-p", password, "-o", out.string(), rar.string()});
    EXPECT_EQ(right.exit_code, 0) << right.output;
    for (const RarEntry& f : files) {
        ASSERT_TRUE(fs::exists(out / f.name)) << f.name << "\n" << right.output;
        EXPECT_TRUE(read_file(out / f.name) == f.data) << f.name;
    }
    const fs::path wrong_out = rar.parent_path() / "wrong";
    const ProcessResult wrong = run_process({"unar", "-q", "-no-directory", "-p", password + "?",
                                             "-o", wrong_out.string(), rar.string()});
    EXPECT_NE(wrong.exit_code, 0) << wrong.output;
    for (const RarEntry& f : files) {
        if (f.encrypted && !f.data.empty() && fs::exists(wrong_out / f.name)) {
            EXPECT_FALSE(read_file(wrong_out / f.name) == f.data) << f.name;
        }
    }
}

struct UnarCase {
    const char* name;
    std::vector<std::string> (*write)();
    std::vector<RarEntry> files;
    std::string password = kPassword;
};

void PrintTo(const UnarCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<UnarCase> unar_cases() {
    return {
        {"Rar5Data", [] { return std::vector{write_rar5(encrypted(entries()))}; }, entries()},
        {"Rar5Headers",
         [] {
             RarArchive a = encrypted(entries());
             a.encrypted_headers = true;
             return std::vector{write_rar5(a)};
         },
         entries()},
        {"Rar5Solid",
         [] {
             RarArchive a = encrypted(entries());
             a.rar5_archive_flags = 0x0004;
             for (std::size_t i = 1; i < a.entries.size(); ++i)
                 a.entries[i].rar5_compression = 0x40;
             return std::vector{write_rar5(a)};
         },
         entries()},
        // unar checks a part's own checksum untweaked where RAR tweaks it too, so these volumes
        // keep their checksums in the clear; a file's data is one stream across the volumes.
        {"Rar5HeadersVolumes",
         [] {
             RarArchive a = encrypted(entries());
             a.encrypted_headers = true;
             a.encryption->rar5_tweaked_checksums = false;
             return write_rar5_volumes(a, 30000);
         },
         entries()},
        {"Rar15",
         [] {
             RarArchive a = encrypted(entries(), kAsciiPassword);
             for (RarEntry& e : a.entries)
                 e.rar4_version = 15;
             return std::vector{write_rar4(a)};
         },
         entries(), kAsciiPassword},
        {"Rar20",
         [] {
             RarArchive a = encrypted(entries(), kAsciiPassword);
             for (RarEntry& e : a.entries)
                 e.rar4_version = 20;
             return std::vector{write_rar4(a)};
         },
         entries(), kAsciiPassword},
    };
}

class UnarOpensFixture : public ::testing::TestWithParam<UnarCase> {};

TEST_P(UnarOpensFixture, WithThePasswordOnly) {
    BRENMOOR_REQUIRE(have_program("unar"), "unar");
    TempDir dir;
    const std::vector<std::string> volumes = GetParam().write();
    if (std::string(GetParam().name).find("Volumes") != std::string::npos) {
        ASSERT_GE(volumes.size(), 3u);
    }
    expect_unar_opens(write_volumes(dir / "set", volumes), GetParam().files, GetParam().password);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnarOpensFixture, ::testing::ValuesIn(unar_cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- RAR 2.9-4.x: rarfile and OpenSSL ----

struct Decrypted {
    std::string status;  // crc-ok, crc-bad or packed
    std::string data;
};

// What the reference reader makes of the archive, by file name; `ok` false when it cannot read
// the archive at all.
struct Reference {
    bool ok = false;
    std::string output;
    std::map<std::string, Decrypted> files;
};

Reference reference_decrypt(const fs::path& rar, const std::string& password) {
    const fs::path password_file = rar.parent_path() / "password";
    write_file(password_file, password + "\n");
    const ProcessResult r = run_process(
        {BRENMOOR_SYSTEM_PYTHON, BRENMOOR_RAR29_REFERENCE, rar.string(), password_file.string()});
    Reference out;
    out.ok = r.exit_code == 0;
    out.output = r.output;
    std::istringstream lines(r.output);
    std::string line;
    while (out.ok && std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, status, hex;
        std::getline(fields, name, '\t');
        std::getline(fields, status, '\t');
        std::getline(fields, hex, '\t');
        out.files[name] = {status, from_hex(hex)};
    }
    return out;
}

void require_reference() {
    BRENMOOR_REQUIRE(fs::exists(BRENMOOR_SYSTEM_PYTHON), "Python");
}

struct Rar29Case {
    const char* name;
    bool headers;
    std::size_t volume_data;  // 0: one archive
    std::string password;
};

void PrintTo(const Rar29Case& c, std::ostream* out) {
    *out << c.name;
}

class ReferenceOpensRar29Fixture : public ::testing::TestWithParam<Rar29Case> {};

TEST_P(ReferenceOpensRar29Fixture, WithThePasswordOnly) {
    require_reference();
    const Rar29Case& c = GetParam();
    RarArchive archive = encrypted(entries(), c.password);
    archive.encrypted_headers = c.headers;
    const std::vector<std::string> volumes = c.volume_data == 0
                                                 ? std::vector{write_rar4(archive)}
                                                 : write_rar4_volumes(archive, c.volume_data);
    if (c.volume_data != 0) {
        ASSERT_GE(volumes.size(), 3u);
    }
    TempDir dir;
    const fs::path rar = write_volumes(dir / "set", volumes);

    const Reference right = reference_decrypt(rar, c.password);
    ASSERT_TRUE(right.ok) << right.output;
    for (const RarEntry& f : archive.entries) {
        ASSERT_TRUE(right.files.count(f.name)) << f.name << "\n" << right.output;
        EXPECT_EQ(right.files.at(f.name).status, "crc-ok") << f.name;
        EXPECT_TRUE(right.files.at(f.name).data == f.data) << f.name;
    }
    // A wrong password: encrypted headers do not read at all, encrypted data fails its CRC.
    const Reference wrong = reference_decrypt(rar, c.password + "?");
    if (c.headers) {
        EXPECT_FALSE(wrong.ok) << wrong.output;
    } else {
        ASSERT_TRUE(wrong.ok) << wrong.output;
        for (const RarEntry& f : archive.entries) {
            const bool hidden = f.encrypted && !f.data.empty();
            EXPECT_EQ(wrong.files.at(f.name).status, hidden ? "crc-bad" : "crc-ok") << f.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReferenceOpensRar29Fixture,
                         ::testing::Values(Rar29Case{"Data", false, 0, kPassword},
                                           Rar29Case{"Headers", true, 0, kPassword},
                                           Rar29Case{"DataVolumes", false, 30000, kPassword},
                                           Rar29Case{"HeadersVolumes", true, 30000, kPassword},
                                           // Past 28 characters RAR's SHA-1 quirk changes the key.
                                           Rar29Case{"LongPassword", true, 0,
                                                     std::string(26, 'L') + "ключ"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Compressed data, file by file and as one solid stream: each file's packed bytes are encrypted
// apart (a salt of its own in RAR, the same here) and must decrypt to what the packer wrote,
// whose decoding bsdtar and unar check in the fixture writer's own tests.
TEST(ReferenceOpensRar29Fixture, PackedAndSolidData) {
    require_reference();
    const std::vector<std::string> files = {text_like(50000, 1), text_like(20000, 2) + "tail",
                                            std::string(3000, 'r')};
    for (const bool is_solid : {false, true}) {
        SCOPED_TRACE(is_solid ? "solid" : "file by file");
        std::vector<RarEntry> packed = packed_entries(files, is_solid);
        for (RarEntry& e : packed)
            e.encrypted = true;
        RarArchive archive = encrypted(packed);
        if (is_solid) archive.rar4_main_flags = 0x0008;
        archive.encrypted_headers = true;
        TempDir dir;
        const fs::path rar = write_volumes(dir / "set", {write_rar4(archive)});
        const Reference r = reference_decrypt(rar, kPassword);
        ASSERT_TRUE(r.ok) << r.output;
        for (const RarEntry& e : packed) {
            const Decrypted& d = r.files.at(e.name);
            EXPECT_EQ(d.status, "packed");
            ASSERT_EQ(d.data.size(), (e.data.size() + 15) / 16 * 16) << e.name;
            EXPECT_TRUE(d.data.substr(0, e.data.size()) == e.data) << e.name;
            EXPECT_EQ(d.data.substr(e.data.size()),
                      std::string(d.data.size() - e.data.size(), '\0'));
        }
    }
}

}  // namespace
}  // namespace brenmoor::testing
