// A job with a ZIP password writes every file as WinZip AES-256 (AE-2), on either decoder's
// path: 7-Zip and bsdtar read the files back with the password, nothing of the plaintext is in
// the ZIP, and every file has a salt of its own, new in every run (a copy repeats its target's,
// since its data is its target's as written).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/conversion.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const char kPassword[] = "ключ от ZIP";

// name -> the salt each file's data starts with.
std::map<std::string, std::string> salts_of(const fs::path& zip) {
    const std::string bytes = read_file(zip);
    std::map<std::string, std::string> salts;
    for (const ZipCentralEntry& entry : read_central_directory(zip)) {
        if (entry.name.back() == '/') continue;
        const ZipLocalFields local = read_local_fields(zip, entry);
        const std::size_t data = entry.local_offset + 30 + entry.name.size() + local.extra.size();
        salts[entry.name] = bytes.substr(data, 16);
    }
    return salts;
}

struct Source {
    const char* what;
    std::string rar;
    std::map<std::string, std::string> files;
};

std::vector<Source> sources() {
    const std::string secret = random_bytes(20000, 11);  // deflate would keep it as it is
    const std::string text = text_like(40000, 12);
    RarArchive rar5{{directory_entry("docs"), file_entry("docs/secret.bin", secret),
                     file_entry("text.txt", text), file_entry("empty", ""),
                     copy_of("copy.bin", "docs/secret.bin", secret.size())}};
    RarArchive rar4{{packed_entry("docs/secret.bin", secret), packed_entry("text.txt", text)}};
    rar4.rar4_main_flags = 0x0008;  // solid: the second decoder's
    return {
        {"libarchive",
         write_rar5(rar5),
         {{"docs/secret.bin", secret}, {"text.txt", text}, {"empty", ""}, {"copy.bin", secret}}},
        {"second decoder", write_rar4(rar4), {{"docs/secret.bin", secret}, {"text.txt", text}}}};
}

TEST(ZipProtection, EveryFileIsEncryptedWithASaltOfItsOwnAndReadsBackWithThePassword) {
    for (const Source& source : sources()) {
        SCOPED_TRACE(source.what);
        TempDir dir;
        write_file(dir / "in.rar", source.rar);
        for (const char* output : {"first.zip", "second.zip"}) {
            const ConversionResult run =
                convert_protected(dir / "in.rar", dir / output, "", kPassword);
            ASSERT_EQ(run.status, 0) << run;
        }

        const std::string zip = read_file(dir / "first.zip");
        const std::string secret = source.files.at("docs/secret.bin");
        EXPECT_EQ(zip.find(secret.substr(5000, 64)), std::string::npos) << "plaintext in the ZIP";

        const auto first = salts_of(dir / "first.zip");
        const auto second = salts_of(dir / "second.zip");
        ASSERT_EQ(first.size(), source.files.size());
        std::set<std::string> distinct;
        for (const auto& [name, salt] : first) {
            if (name == "copy.bin") {
                EXPECT_EQ(salt, first.at("docs/secret.bin"));
                continue;
            }
            EXPECT_TRUE(distinct.insert(salt).second) << name << " shares a salt";
            EXPECT_NE(salt, second.at(name)) << name << ": the same salt in another run";
        }

        BRENMOOR_REQUIRE(have_program("7zz"), "7zz (7zip)");
        const fs::path seven = dir / "7zz";
        const ProcessResult extract =
            run_process({"7zz", "x", std::string("-p") + kPassword, "-o" + seven.string(),
                         (dir / "first.zip").string()});
        ASSERT_EQ(extract.exit_code, 0) << extract.output;
        BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
        const fs::path bsdtar = dir / "bsdtar";
        fs::create_directory(bsdtar);
        const ProcessResult unpack =
            run_process({"bsdtar", "--passphrase", kPassword, "-xf", (dir / "first.zip").string(),
                         "-C", bsdtar.string()});
        ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
        for (const auto& [name, data] : source.files) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(read_file(seven / name) == data) << "7-Zip";
            EXPECT_TRUE(read_file(bsdtar / name) == data) << "bsdtar";
        }
    }
}

}  // namespace
}  // namespace brenmoor::testing
