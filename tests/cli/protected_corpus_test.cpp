// brenmoor-convert with the real core on real protected archives from other archivers, their
// passwords read from the corpus's PASSWORDS.tsv: without a password, with a wrong one, with the
// right one (the ZIP opened with it by 7-Zip and bsdtar), and with --plain-zip.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = BRENMOOR_CORPUS_DIR;

// The password PASSWORDS.tsv gives a file.
std::optional<std::string> corpus_password(const std::string& file) {
    // If the file cannot be opened, the stream starts out failed, the loop never runs and the
    // result is nullopt, the same as for a name with no row.
    std::ifstream rows(kCorpus / "PASSWORDS.tsv");
    for (std::string line; std::getline(rows, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        std::string password;
        // Fields are split at tabs and only the first two are used, so a row "a.rar", tab, "pw",
        // tab, "note" gives "pw". A row without a tab leaves the password empty.
        std::getline(fields, name, '\t');
        std::getline(fields, password, '\t');
        // The first matching row wins; later rows for the same file are never reached.
        if (name == file) return password;
    }
    return std::nullopt;
}

// Builds the expected tree for archives whose files each hold their own name: "a.txt" maps to
// "This is from a.txt", with no line end, unlike the contents in kFooBar.
std::map<std::string, std::string> each_from(const std::vector<std::string>& names) {
    std::map<std::string, std::string> tree;
    for (const std::string& name : names)
        tree[name] = "This is from " + name;
    return tree;
}

// What PASSWORDS.tsv says each holds.
struct ProtectedFile {
    const char* name;
    // Whether the converter must print its note about names and sizes becoming visible. False is
    // checked too: the note must then be absent.
    bool names_hidden;
    // Path inside the archive to whole contents, files only; both trees read back are compared
    // with this map.
    std::map<std::string, std::string> files;
    // GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its
    // archive name instead of its raw bytes.
    friend void PrintTo(const ProtectedFile& f, std::ostream* out) { *out << f.name; }
};

const std::map<std::string, std::string> kFooBar{{"foo.txt", "data of foo.txt\n"},
                                                 {"bar.txt", "data of bar.txt\n"}};

// Reads every file under root into a map keyed by its path relative to root, with forward slashes,
// so the keys compare equal to archive names.
std::map<std::string, std::string> disk_tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // Directories are left out because the expected trees list files only; an extra empty
        // directory would therefore not fail the comparison.
        if (!item.is_directory())
            tree[item.path().lexically_relative(root).generic_string()] = read_file(item.path());
    }
    return tree;
}

// Drops directory entries, which a ZIP marks with a trailing slash, so "dir/" goes and "dir/a.txt"
// stays.
std::map<std::string, std::string> files_of(const std::map<std::string, std::string>& zip) {
    std::map<std::string, std::string> files;
    for (const auto& [name, data] : zip) {
        // The empty check must come first: back() on an empty string is undefined.
        if (name.empty() || name.back() != '/') files[name] = data;
    }
    return files;
}

class CliProtectedCorpusTest : public ::testing::TestWithParam<ProtectedFile> {};

TEST_P(CliProtectedCorpusTest, ConvertsWithThePasswordGiven) {
    const ProtectedFile& file = GetParam();
    const fs::path source = kCorpus / file.name;
    BRENMOOR_REQUIRE(fs::exists(source), "the corpus at " << kCorpus);
    const std::optional<std::string> password = corpus_password(file.name);
    // A fatal assertion, since the password is dereferenced from here on.
    ASSERT_TRUE(password) << file.name << " is not in PASSWORDS.tsv";
    TempDir dir;
    write_file(dir / "right.txt", *password + "\n");
    // The right password with a suffix can never equal it, whatever the corpus row holds.
    write_file(dir / "wrong.txt", *password + "-not\n");
    const std::string zip = (dir / "out.zip").string();

    const ProcessResult right =
        convert_cli({"--password-file", (dir / "right.txt").string(), "-o", zip, source.string()});
    // Fatal, because each check below reads the ZIP this run should have written.
    ASSERT_EQ(right.exit_code, 0) << right.output;
    EXPECT_TRUE(contains(right.output, ", protected by the same password (entries: "))
        << right.output;
    // Comparing two booleans checks both directions: the note appears for archives with hidden
    // names and only for them.
    EXPECT_EQ(contains(right.output, "note: the ZIP shows the names and sizes"), file.names_hidden)
        << right.output;
    BRENMOOR_REQUIRE(have_program("7zz"), "7zz (7zip)");
    // 7-Zip takes the password joined to -p, with no space between.
    const ProcessResult tested = run_process({"7zz", "t", "-p" + *password, zip});
    EXPECT_EQ(tested.exit_code, 0) << tested.output;
    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
    // bsdtar changes into the -C directory before it extracts, so the directory has to exist
    // first.
    fs::create_directory(dir / "extracted");
    const ProcessResult extracted = run_process(
        {"bsdtar", "-x", "--passphrase", *password, "-f", zip, "-C", (dir / "extracted").string()});
    ASSERT_EQ(extracted.exit_code, 0) << extracted.output;
    // Whole maps are compared, so a missing file, an additional one or a changed byte each fail
    // the test.
    EXPECT_EQ(disk_tree(dir / "extracted"), file.files);

    // The next conversion uses the same output name, which must be free again: publishing an
    // output never replaces a file.
    fs::remove(zip);
    const ProcessResult plain = convert_cli(
        {"--plain-zip", "--password-file", (dir / "right.txt").string(), "-o", zip, source.string()});
    ASSERT_EQ(plain.exit_code, 0) << plain.output;
    BRENMOOR_REQUIRE(have_program("unzip"), "unzip");
    // unzip is given no password here, so it can pass only if the entries are readable without
    // one.
    const ProcessResult unzip_tested = run_process({"unzip", "-t", zip});
    EXPECT_EQ(unzip_tested.exit_code, 0) << unzip_tested.output;
    EXPECT_EQ(files_of(zip_tree(zip)), file.files);

    // Without this removal the ZIP from the plain run would still be there, and the check that a
    // refused run leaves no file would fail.
    fs::remove(zip);
    for (const auto& [what, args] :
         {std::pair{"none", std::vector<std::string>{}},
          std::pair{"wrong", std::vector<std::string>{"--password-file",
                                                      (dir / "wrong.txt").string()}}}) {
        SCOPED_TRACE(what);
        std::vector<std::string> with = args;
        with.insert(with.end(), {"-o", zip, source.string()});
        const ProcessResult refused = convert_cli(with);
        // The two refusals have their own exit codes: 5 when no password was given, 11 when the
        // given one does not open the archive.
        EXPECT_EQ(refused.exit_code, args.empty() ? 5 : 11) << refused.output;
        EXPECT_FALSE(fs::exists(zip));
    }
}

// Each archive becomes one test. GoogleTest needs the generated names to be unique and made of
// letters, digits and underscores, so file names with dots go through case_name.
INSTANTIATE_TEST_SUITE_P(
    Real, CliProtectedCorpusTest,
    ::testing::Values(
        ProtectedFile{"test_read_format_rar_encryption_data.rar", false, kFooBar},
        ProtectedFile{"test_read_format_rar_encryption_header.rar", true, kFooBar},
        ProtectedFile{"test_read_format_rar5_encrypted_filenames.rar", true,
                      each_from({"a.txt", "b.txt", "c.txt", "d.txt"})},
        ProtectedFile{"test_read_format_rar5_solid_encrypted.rar", false,
                      each_from({"a.txt", "b.txt", "c.txt", "d.txt"})}),
    [](const auto& p) { return case_name(p.param.name); });

// An archive whose files need two passwords is refused with the reason, whichever is given.
TEST(CliProtectedCorpus, RefusesAnArchiveThatNeedsTwoPasswords) {
    const std::string name = "test_read_format_rar5_encrypted.rar";
    BRENMOOR_REQUIRE(fs::exists(kCorpus / name), "the corpus at " << kCorpus);
    TempDir dir;
    // value() throws if PASSWORDS.tsv has no row for the archive, which ends the test as failed.
    write_file(dir / "password.txt", corpus_password(name).value() + "\n");
    const ProcessResult result =
        convert_cli({"--password-file", (dir / "password.txt").string(), "-o",
                     (dir / "out.zip").string(), (kCorpus / name).string()});
    // A wrong password gives the same exit code 11, so the message checked next is what tells the
    // two cases apart.
    EXPECT_EQ(result.exit_code, 11) << result.output;
    EXPECT_TRUE(contains(result.output, "Some files of this archive are protected by another "
                                        "password."))
        << result.output;
    EXPECT_FALSE(fs::exists(dir / "out.zip"));
}

}  // namespace
}  // namespace brenmoor::testing
