// Password-protected archives convert with their password: the real ones of the corpus and the
// fixture writer's, whose encryption readers that share nothing with this project accept (see
// encrypted_fixtures_test.cpp). Without a password they are refused (5), with a wrong one too
// (11), and a refusal leaves no ZIP behind and the source as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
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
using Tree = std::map<std::string, std::string>;

const fs::path kCorpus = BRENMOOR_CORPUS_DIR;

// ---- The corpus ----

struct CorpusRow {
    std::string file;
    std::string password;
    int without = 0;
    int wrong = 0;
    int right = 0;
    int refusal = 0;
    Tree tree;
};

void PrintTo(const CorpusRow& row, std::ostream* out) {
    *out << row.file;
}

Tree tree_of(const std::string& text) {
    Tree tree;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, '|')) {
        std::string data = item.substr(item.find('=') + 1);
        for (std::size_t at = data.find("\\n"); at != std::string::npos; at = data.find("\\n"))
            data.replace(at, 2, "\n");
        tree[item.substr(0, item.find('='))] = data;
    }
    return tree;
}

std::vector<CorpusRow> corpus_rows() {
    std::vector<CorpusRow> rows;
    std::ifstream table(BRENMOOR_CORPUS_PASSWORDS);
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        CorpusRow row;
        std::string without, wrong, right, refusal, tree;
        std::getline(fields, row.file, '\t');
        std::getline(fields, row.password, '\t');
        std::getline(fields, without, '\t');
        std::getline(fields, wrong, '\t');
        std::getline(fields, right, '\t');
        std::getline(fields, refusal, '\t');
        std::getline(fields, tree, '\t');
        row.without = std::stoi(without);
        row.wrong = std::stoi(wrong);
        row.right = std::stoi(right);
        row.refusal = std::stoi(refusal);
        row.tree = tree_of(tree);
        rows.push_back(row);
    }
    return rows;
}

class ProtectedCorpusTest : public ::testing::TestWithParam<CorpusRow> {};

TEST_P(ProtectedCorpusTest, ConvertsWithItsPasswordOnly) {
    const CorpusRow& row = GetParam();
    const fs::path rar = kCorpus / row.file;
    BRENMOOR_REQUIRE(fs::exists(rar), "the corpus at " << kCorpus);
    const std::string before = read_file(rar);
    TempDir dir;
    const fs::path zip = dir / "out.zip";

    const ConversionResult without = convert(rar, zip);
    EXPECT_EQ(without.status, row.without) << without;
    const ConversionResult wrong = convert_protected(rar, zip, row.password + "!");
    EXPECT_EQ(wrong.status, row.wrong) << wrong;
    EXPECT_FALSE(fs::exists(zip));

    const ConversionResult right = convert_protected(rar, zip, row.password);
    EXPECT_EQ(right.status, row.right) << right;
    EXPECT_EQ(right.refusal, row.refusal) << right;
    if (row.right == 0) {
        EXPECT_EQ(zip_tree(zip), row.tree);
    } else {
        EXPECT_FALSE(fs::exists(zip));
    }
    EXPECT_EQ(read_file(rar), before) << "the source was written";
}

// The files on disk under `root`, by their names relative to it.
Tree files_under(const fs::path& root) {
    Tree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file()) {
            tree[item.path().lexically_relative(root).generic_string()] = read_file(item.path());
        }
    }
    return tree;
}

// The ZIP keeps the protection, with the same password: 7-Zip and bsdtar, readers of WinZip's
// AES that share nothing with this project, give back the files with it and not without.
class ProtectedCorpusZipTest : public ::testing::TestWithParam<CorpusRow> {};

TEST_P(ProtectedCorpusZipTest, KeepsTheProtection) {
    const CorpusRow& row = GetParam();
    const fs::path rar = kCorpus / row.file;
    BRENMOOR_REQUIRE(fs::exists(rar), "the corpus at " << kCorpus);
    BRENMOOR_REQUIRE(have_program("7zz"), "7zz");
    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar");
    TempDir dir;
    const fs::path zip = dir / "out.zip";
    const ConversionResult result = convert_protected(rar, zip, row.password, row.password);
    ASSERT_EQ(result.status, 0) << result;

    const fs::path by_7zip = dir / "7zz";
    const ProcessResult seven =
        run_process({"7zz", "x", "-y", "-p" + row.password, "-o" + by_7zip.string(), zip.string()});
    ASSERT_EQ(seven.exit_code, 0) << seven.output;
    EXPECT_EQ(files_under(by_7zip), row.tree);
    const ProcessResult locked = run_process({"7zz", "t", "-p" + row.password + "!", zip.string()});
    EXPECT_NE(locked.exit_code, 0) << locked.output;

    const fs::path by_bsdtar = dir / "bsdtar";
    fs::create_directory(by_bsdtar);
    const ProcessResult tar = run_process(
        {"bsdtar", "-xf", zip.string(), "--passphrase", row.password, "-C", by_bsdtar.string()});
    ASSERT_EQ(tar.exit_code, 0) << tar.output;
    EXPECT_EQ(files_under(by_bsdtar), row.tree);
}

// The test's name for a corpus row: the file's name without ".rar".
std::string row_name(const ::testing::TestParamInfo<CorpusRow>& info) {
    std::string name = info.param.file.substr(0, info.param.file.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Real, ProtectedCorpusTest, ::testing::ValuesIn(corpus_rows()), row_name);

// The rows whose archive converts with its password.
std::vector<CorpusRow> converting_rows() {
    std::vector<CorpusRow> rows;
    for (const CorpusRow& row : corpus_rows())
        if (row.right == 0) rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Real, ProtectedCorpusZipTest, ::testing::ValuesIn(converting_rows()),
                         row_name);

// ---- Fixtures ----

const std::string kPassword = "пароль и ключ";
const std::string kAsciiPassword = "old password";

// Every awkward size: none, under a cipher block, whole blocks, many blocks and a tail; and a
// file in the clear between them.
std::vector<RarEntry> entries() {
    return {
        secret_file("notes.txt", "the secret notes\n"), secret_file("empty", ""),
        file_entry("plain.txt", "in the clear"),        secret_file("block", std::string(32, 'b')),
        secret_file("big.bin", random_bytes(70000, 7)), directory_entry("folder")};
}

Tree tree_of(const std::vector<RarEntry>& files) {
    Tree tree;
    for (const RarEntry& e : files)
        tree[e.directory ? e.name + "/" : e.name] = e.data;
    return tree;
}

struct FixtureCase {
    const char* name;
    bool rar5;
    bool headers = false;
    std::size_t volume_data = 0;  // 0: one archive; else volumes of this much data, not whole
                                  // cipher blocks, so a cipher block runs across two volumes
    bool tweaked = true;
    unsigned version = 29;  // RAR 1.5-4.x: the cipher follows it
    const std::string* password = &kPassword;
};

void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.name;
}

class ProtectedFixtureTest : public ::testing::TestWithParam<FixtureCase> {
  protected:
    // The archive's files on disk, named as a set where it is one; the file to choose.
    fs::path write(const RarArchive& archive) {
        const FixtureCase& c = GetParam();
        std::vector<std::string> volumes;
        if (c.volume_data == 0) {
            volumes = {c.rar5 ? write_rar5(archive) : write_rar4(archive)};
        } else {
            volumes = c.rar5 ? write_rar5_volumes(archive, c.volume_data)
                             : write_rar4_volumes(archive, c.volume_data);
            EXPECT_GE(volumes.size(), 3u);
        }
        if (volumes.size() == 1) {
            write_file(dir_ / "in.rar", volumes[0]);
            return dir_ / "in.rar";
        }
        for (std::size_t i = 0; i < volumes.size(); ++i)
            write_file(dir_ / ("in.part" + std::to_string(i + 1) + ".rar"), volumes[i]);
        return dir_ / "in.part2.rar";
    }

    RarArchive archive() const {
        const FixtureCase& c = GetParam();
        RarArchive a = with_password(entries(), *c.password);
        a.encrypted_headers = c.headers;
        a.encryption->rar5_tweaked_checksums = c.tweaked;
        for (RarEntry& e : a.entries)
            e.rar4_version = static_cast<std::uint8_t>(c.version);
        return a;
    }

    TempDir dir_;
    fs::path zip_ = dir_ / "out.zip";
};

TEST_P(ProtectedFixtureTest, ConvertsWithThePasswordOnly) {
    const FixtureCase& c = GetParam();
    const RarArchive a = archive();
    const fs::path rar = write(a);

    const ConversionResult without = convert(rar, zip_);
    EXPECT_EQ(without.status, 5) << without;
    EXPECT_EQ(without.refusal, c.headers ? BRENMOOR_REFUSAL_NAMES_HIDDEN : BRENMOOR_REFUSAL_NONE);
    EXPECT_FALSE(fs::exists(zip_));

    const ConversionResult wrong = convert_protected(rar, zip_, *c.password + "?");
    EXPECT_EQ(wrong.status, 11) << wrong;
    // Only RAR5's check values and RAR 2.9's encrypted headers make a wrong password certain.
    const bool certain = c.rar5 || c.headers;
    EXPECT_EQ(wrong.refusal, certain ? BRENMOOR_REFUSAL_NONE : BRENMOOR_REFUSAL_PASSWORD_OR_DAMAGE);
    EXPECT_FALSE(fs::exists(zip_));

    const ConversionResult right = convert_protected(rar, zip_, *c.password);
    ASSERT_EQ(right.status, 0) << right;
    EXPECT_EQ(zip_tree(zip_), tree_of(a.entries));
    EXPECT_EQ(right.entries, a.entries.size());
}

// A protected archive's ZIP is asked for by the caller: without a ZIP password it is plain,
// whatever the RAR was, and the headers' encryption is told.
TEST_P(ProtectedFixtureTest, TellsWhetherTheNamesWereHidden) {
    const fs::path rar = write(archive());
    brenmoor_job* job =
        brenmoor_create(rar.c_str(), zip_.c_str(), kDefaultMaxBytes, kDefaultMaxEntries);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(brenmoor_set_password(job, GetParam().password->c_str()), BRENMOOR_OK);
    ASSERT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
    EXPECT_EQ(brenmoor_names_hidden(job), GetParam().headers ? 1 : 0);
    brenmoor_destroy(job);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProtectedFixtureTest,
    ::testing::Values(FixtureCase{"Rar5Data", true}, FixtureCase{"Rar5Headers", true, true},
                      FixtureCase{"Rar5Untweaked", true, false, 0, false},
                      FixtureCase{"Rar5DataVolumes", true, false, 30001},
                      FixtureCase{"Rar5HeadersVolumes", true, true, 30001},
                      FixtureCase{"Rar29Data", false}, FixtureCase{"Rar29Headers", false, true},
                      FixtureCase{"Rar29DataVolumes", false, false, 30001},
                      FixtureCase{"Rar29HeadersVolumes", false, true, 30001},
                      FixtureCase{"Rar20Cipher", false, false, 0, true, 20, &kAsciiPassword},
                      FixtureCase{"Rar15Cipher", false, false, 0, true, 15, &kAsciiPassword}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Damage and passwords apart ----

class ProtectedDamageTest : public ::testing::Test, protected ScratchConversion {};

// A byte of ciphertext changed: where a check value proved the password, that is damage (7);
// where nothing did, it may as well be the password (11, saying both).
TEST_F(ProtectedDamageTest, ChangedCiphertextIsDamageOnlyWhereThePasswordWasChecked) {
    for (const bool rar5 : {true, false}) {
        SCOPED_TRACE(rar5 ? "RAR5" : "RAR 2.9");
        RarArchive a = with_password({secret_file("data.bin", text_like(5000, 3))}, kPassword);
        std::string bytes = rar5 ? write_rar5(a) : write_rar4(a);
        bytes[bytes.size() - 1200] = static_cast<char>(bytes[bytes.size() - 1200] ^ 0x01);
        const ConversionResult result = [&] {
            write_file(rar_, bytes);
            return convert_protected(rar_, zip_, kPassword);
        }();
        if (rar5) {
            EXPECT_TRUE(refused_with(result, 7, "File CRC error", zip_));
        } else {
            EXPECT_TRUE(refused_with(result, 11, "Wrong password or damaged archive", zip_));
            EXPECT_EQ(result.refusal, BRENMOOR_REFUSAL_PASSWORD_OR_DAMAGE);
        }
    }
}

// RAR 2.9 data compressed by its LZ method decrypts for libarchive; a solid archive only the
// second decoder could read, which would need the plaintext on disk, and is refused saying so.
TEST_F(ProtectedDamageTest, PackedDataConvertsAndSolidDataIsRefused) {
    const std::vector<std::string> files = {text_like(50000, 1), text_like(20000, 2) + "tail"};
    for (const bool is_solid : {false, true}) {
        SCOPED_TRACE(is_solid ? "solid" : "file by file");
        std::vector<RarEntry> packed = packed_entries(files, is_solid);
        for (RarEntry& e : packed)
            e.encrypted = true;
        RarArchive a = with_password(packed, kPassword);
        if (is_solid) a.rar4_main_flags = 0x0008;
        write_file(rar_, write_rar4(a));
        const ConversionResult result = convert_protected(rar_, zip_, kPassword);
        if (is_solid) {
            EXPECT_TRUE(refused_with(result, 6,
                                     "Protected RAR that is solid or older than RAR 2.9 is not "
                                     "supported",
                                     zip_));
            EXPECT_EQ(result.refusal, BRENMOOR_REFUSAL_PROTECTED_SOLID);
        } else {
            ASSERT_EQ(result.status, 0) << result;
            EXPECT_EQ(zip_tree(zip_), (Tree{{"f0", files[0]}, {"f1", files[1]}}));
            fs::remove(zip_);
        }
    }
}

// Each different salt costs a derivation: the 65th is refused before it is begun.
TEST_F(ProtectedDamageTest, MoreThan64DerivationsAreRefused) {
    RarArchive a = with_password({}, kPassword);
    for (int i = 0; i < 65; ++i) {
        RarEntry e = secret_file("f" + std::to_string(i), "x");
        std::string record = rar5_vint(0) + rar5_vint(0) + std::string(1, '\0');  // 2^0 rounds
        record += std::string(15, 'S') + static_cast<char>(i);                    // salt
        record += std::string(16, 'I');                                           // IV
        e.rar5_encryption_record = record;
        a.entries.push_back(e);
    }
    a.encryption.reset();  // the records as given, over data in the clear
    write_file(rar_, write_rar5(a));
    const ConversionResult result = convert_protected(rar_, zip_, kPassword);
    EXPECT_TRUE(
        refused_with(result, 8, "The archive needs more than 64 different key derivations", zip_));
    EXPECT_EQ(result.refusal, BRENMOOR_REFUSAL_TOO_MANY_KEYS);
    EXPECT_EQ(result.entries, 0u) << "refused before anything was written";
}

// A password given for an archive that has none changes nothing.
TEST_F(ProtectedDamageTest, APasswordForAPlainArchiveIsNotUsed) {
    write_file(rar_, write_rar5(RarArchive{{file_entry("a.txt", "alpha")}}));
    const ConversionResult result = convert_protected(rar_, zip_, kPassword);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(zip_), (Tree{{"a.txt", "alpha"}}));
}

}  // namespace
}  // namespace brenmoor::testing
