// With a password the ZIP writer protects every file as WinZip AES-256 (AE-2). Salts made up by
// the test keep the bytes reproducible: the same on any number of threads, read back to the same
// data by 7-Zip and bsdtar with the password, and by neither without it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/src/crypto/secret.h"
#include "core/src/platform/platform.h"
#include "core/src/zip_writer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;
using testing::ZipCentralEntry;

const std::string kPassword = "пароль 7";

// The n-th salt the test hands out: n in every byte, after a marker.
AesSalt made_up_salt(unsigned n) {
    AesSalt salt{};
    salt.fill(static_cast<std::uint8_t>(n));
    salt[0] = 0xA5;
    return salt;
}

struct File {
    std::string name;
    std::string data;
    const char* copy_of = nullptr;  // written as a copy of that earlier file
};

std::vector<File> files() {
    std::vector<File> out{{"docs/long.txt", testing::text_like(300000, 1)},
                          {"empty", ""},
                          {"noise", testing::random_bytes(50000, 2)}};
    for (int i = 0; i < 70; ++i) {  // more than share one block
        out.push_back({"small/" + std::to_string(i), testing::text_like(50 + 7 * i, 3)});
    }
    out.push_back({"copy of long", out[0].data, "docs/long.txt"});
    return out;
}

// The files, protected, through the writer itself; returns the ZIP's bytes.
std::string write_protected(const fs::path& zip, unsigned threads) {
    const int fd = platform::create_new_file(zip);
    EXPECT_GE(fd, 0);
    {
        ZipWriter writer(fd, threads);
        unsigned next_salt = 0;
        writer.protect(ZipProtection{crypto::Secret(kPassword.data(), kPassword.size()),
                                     [&](AesSalt& salt) { salt = made_up_salt(next_salt++); }});
        ZipEntry folder;
        folder.name = "docs/";
        folder.directory = true;
        folder.permissions = 0755;
        writer.begin_entry(folder);
        writer.finish_entry();
        std::map<std::string, std::size_t> numbers;
        for (const File& file : files()) {
            ZipEntry entry;
            entry.name = file.name;
            entry.permissions = 0644;
            entry.mtime = 1700000000;
            entry.declared_size = file.data.size();
            numbers[file.name] = writer.begin_entry(entry);
            if (file.copy_of != nullptr) {
                writer.copy_data_of(numbers.at(file.copy_of));
            } else {
                writer.write(file.data.data(), file.data.size());
            }
            writer.finish_entry();
        }
        writer.finish();
    }
    EXPECT_TRUE(platform::flush_file(fd) && platform::close_file(fd));
    return testing::read_file(zip);
}

class ZipAesTest : public ::testing::Test {
  protected:
    testing::TempDir dir_;
    fs::path zip_ = dir_ / "protected.zip";
};

TEST_F(ZipAesTest, EveryFileIsAe2WithItsOwnSaltAndTheSameBytesOnAnyNumberOfThreads) {
    const std::string bytes = write_protected(zip_, 1);
    for (const unsigned threads : {2u, 8u}) {
        SCOPED_TRACE(threads);
        const fs::path other = dir_ / ("protected-" + std::to_string(threads) + ".zip");
        EXPECT_TRUE(write_protected(other, threads) == bytes);
    }
    unsigned salt = 0;
    AesSalt copied_salt{};
    for (const ZipCentralEntry& entry : testing::read_central_directory(zip_)) {
        SCOPED_TRACE(entry.name);
        const testing::ZipLocalFields local = testing::read_local_fields(zip_, entry);
        EXPECT_EQ(local.version_needed, entry.version_needed);
        if (entry.name.back() == '/') {
            EXPECT_EQ(entry.flags & 1, 0) << "a folder has no data to protect";
            continue;
        }
        EXPECT_EQ(entry.version_needed, 51);
        EXPECT_EQ(entry.flags & 1, 1) << "encrypted";
        EXPECT_EQ(entry.method, 99);
        EXPECT_EQ(entry.crc, 0u) << "AE-2 keeps no CRC";
        for (const std::string& extra : {entry.extra, local.extra}) {
            EXPECT_EQ(testing::extra_fields(extra).at(0x9901), std::string("\x02\x00"
                                                                           "AE\x03\x08\x00",
                                                                           7));
        }
        // The data starts with the salt; a copy's is its target's, like the rest of its data.
        const std::size_t data = entry.local_offset + 30 + entry.name.size() + local.extra.size();
        const std::string stored_salt = bytes.substr(data, 16);
        if (entry.name == "copy of long") {
            EXPECT_EQ(stored_salt, std::string(copied_salt.begin(), copied_salt.end()));
            continue;
        }
        const AesSalt expected = made_up_salt(salt++);
        EXPECT_EQ(stored_salt, std::string(expected.begin(), expected.end()));
        if (entry.name == "docs/long.txt") copied_salt = expected;
    }
    EXPECT_EQ(salt, files().size() - 1);
}

TEST_F(ZipAesTest, SevenZipAndBsdtarReadTheDataBackWithThePasswordOnly) {
    write_protected(zip_, 4);
    std::map<std::string, std::string> expected;
    for (const File& file : files())
        expected[file.name] = file.data;

    BRENMOOR_REQUIRE(testing::have_program("7zz"), "7zz (7zip)");
    const testing::ProcessResult test =
        testing::run_process({"7zz", "t", "-p" + kPassword, zip_.string()});
    EXPECT_EQ(test.exit_code, 0) << test.output;
    EXPECT_NE(test.output.find("Everything is Ok"), std::string::npos) << test.output;
    const testing::ProcessResult wrong =
        testing::run_process({"7zz", "t", "-pnot the password", zip_.string()});
    EXPECT_NE(wrong.exit_code, 0) << wrong.output;
    const fs::path seven = dir_ / "7zz";
    const testing::ProcessResult extract =
        testing::run_process({"7zz", "x", "-p" + kPassword, "-o" + seven.string(), zip_.string()});
    ASSERT_EQ(extract.exit_code, 0) << extract.output;

    BRENMOOR_REQUIRE(testing::have_program("bsdtar"), "bsdtar (libarchive-tools)");
    const fs::path bsdtar = dir_ / "bsdtar";
    fs::create_directory(bsdtar);
    const testing::ProcessResult unpack = testing::run_process(
        {"bsdtar", "--passphrase", kPassword, "-xf", zip_.string(), "-C", bsdtar.string()});
    ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
    const testing::ProcessResult refused = testing::run_process(
        {"sh", "-c", "bsdtar -xOf \"$0\" docs/long.txt </dev/null", zip_.string()});
    EXPECT_NE(refused.exit_code, 0) << "read without the password";

    for (const auto& [name, data] : expected) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(testing::read_file(seven / name) == data) << "7-Zip";
        EXPECT_TRUE(testing::read_file(bsdtar / name) == data) << "bsdtar";
    }
}

}  // namespace
}  // namespace brenmoor::core
