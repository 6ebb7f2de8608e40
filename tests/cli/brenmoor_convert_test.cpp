// brenmoor-convert as a user runs it: a process, its exit status, its files and its messages.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = BRENMOOR_CONVERT;

ProcessResult convert_cli(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return run_process(args);
}

std::string small_rar() {
    return write_rar5(RarArchive{{directory_entry("d"), file_entry("d/a.txt", "alpha")}});
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliTest : public ::testing::Test {
  protected:
    TempDir dir_;
};

TEST_F(CliTest, ConvertsBesideTheInputQuietlyWhenNotATerminal) {
    write_file(dir_ / "Backup.RAR", small_rar());
    const ProcessResult result = convert_cli({(dir_ / "Backup.RAR").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(zip_tree(dir_ / "Backup.zip"),
              (std::map<std::string, std::string>{{"d/", ""}, {"d/a.txt", "alpha"}}));
    EXPECT_EQ(read_file(dir_ / "Backup.RAR"), small_rar());
}

TEST_F(CliTest, OutputOptionNamesTheZip) {
    write_file(dir_ / "in.rar", small_rar());
    EXPECT_EQ(
        convert_cli({"-o", (dir_ / "custom.zip").string(), (dir_ / "in.rar").string()}).exit_code,
        0);
    EXPECT_TRUE(fs::exists(dir_ / "custom.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "in.zip"));
}

struct RefusalCase {
    const char* what;
    std::string bytes;
    int exit_code;
    const char* sentence;
    const char* core_text;
};

class CliRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliRefusalTest, SaysWhyInRussianAndLeavesNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    write_file(dir / "in.rar", c.bytes);
    const ProcessResult result = convert_cli({(dir / "in.rar").string()});
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    EXPECT_TRUE(contains(result.output, c.sentence)) << result.output;
    EXPECT_TRUE(contains(result.output, c.core_text)) << result.output;
    EXPECT_FALSE(fs::exists(dir / "in.zip"));
    EXPECT_EQ(read_file(dir / "in.rar"), c.bytes);
}

// A volume of a set whose next volume is not there.
std::string volume_rar() {
    RarArchive archive{{file_entry("a", "x")}};
    archive.volume = true;
    archive.more_volumes = true;
    return write_rar4(archive);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CliRefusalTest,
    ::testing::Values(
        RefusalCase{"not a RAR", "plain text, long enough to be probed", 2,
                    "Этот файл не является поддерживаемым RAR-архивом.",
                    "Expected a RAR or RAR5 signature"},
        RefusalCase{"encrypted", write_rar5(RarArchive{{encrypted(file_entry("secret", "x"))}}), 5,
                    "Архив защищён паролем.", "Password-protected RAR is not supported yet"},
        RefusalCase{"link", write_rar5(RarArchive{{symlink_entry("link", "/etc/passwd")}}), 6,
                    "В архиве есть ссылки", "Links and special files are not supported"},
        RefusalCase{"damaged", small_rar().substr(0, 40), 7, "Не удалось прочитать архив.",
                    "Truncated RAR5 archive"},
        RefusalCase{"volume", volume_rar(), 10, "Многотомные архивы пока не поддерживаются.",
                    "Volume in.r00 is missing"}),
    [](const auto& p) {
        std::string name = p.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// What is in the folder besides the given names: hidden files a run left behind, say.
std::vector<std::string> others_in(const fs::path& dir, const std::vector<std::string>& known) {
    std::vector<std::string> others;
    for (const auto& item : fs::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST_F(CliTest, NeverOverwritesAnExistingFileAndSaysSoAboutIt) {
    write_file(dir_ / "in.rar", small_rar());
    write_file(dir_ / "in.zip", "keep me");
    const ProcessResult result = convert_cli({(dir_ / "in.rar").string()});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_TRUE(contains(result.output, (dir_ / "in.zip").string() +
                                            ": Файл с таким именем уже есть, он не будет заменён."))
        << result.output;
    EXPECT_EQ(read_file(dir_ / "in.zip"), "keep me");
    EXPECT_EQ(others_in(dir_.path(), {"in.rar", "in.zip"}), std::vector<std::string>{});
}

TEST_F(CliTest, NamesTheZipWhenItCannotBeWritten) {
    write_file(dir_ / "in.rar", small_rar());
    const fs::path zip = dir_ / "no-such-folder" / "out.zip";
    const ProcessResult result = convert_cli({"-o", zip.string(), (dir_ / "in.rar").string()});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_TRUE(contains(
        result.output, "brenmoor-convert: " + zip.string() + ": Не удалось прочитать или записать"))
        << result.output;
}

// New files get 0666 less the umask, as any program's would; the core's private 0600 is only
// for the file while it is written.
TEST_F(CliTest, TheZipGetsTheUsualPermissions) {
    write_file(dir_ / "in.rar", small_rar());
    for (const auto& [mask, mode] : {std::pair{"022", fs::perms(0644)}, {"007", fs::perms(0660)}}) {
        SCOPED_TRACE(mask);
        fs::remove(dir_ / "in.zip");
        const ProcessResult result =
            run_process({"sh", "-c", std::string("umask ") + mask + " && exec \"$0\" \"$1\"",
                         kProgram, (dir_ / "in.rar").string()});
        ASSERT_EQ(result.exit_code, 0) << result.output;
        EXPECT_EQ(fs::status(dir_ / "in.zip").permissions() & fs::perms::all, mode);
    }
}

TEST_F(CliTest, GoesOnAfterAFailureAndExitsWithTheFirstFailure) {
    write_file(dir_ / "a.rar", small_rar());
    write_file(dir_ / "bad.rar", "not an archive at all, just text");
    write_file(dir_ / "c.rar", write_rar5(RarArchive{{file_entry("d/../x", "x")}}));
    write_file(dir_ / "e.rar", small_rar());
    const ProcessResult result =
        convert_cli({(dir_ / "a.rar").string(), (dir_ / "bad.rar").string(),
                     (dir_ / "c.rar").string(), (dir_ / "e.rar").string()});
    EXPECT_EQ(result.exit_code, 2) << result.output;
    EXPECT_TRUE(fs::exists(dir_ / "a.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "bad.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "c.zip"));
    EXPECT_TRUE(fs::exists(dir_ / "e.zip"));
    EXPECT_TRUE(contains(result.output, "Parent traversal in entry path")) << result.output;
}

struct UsageCase {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, AnswersAsDebianToolsDo) {
    const ProcessResult result = convert_cli(GetParam().args);
    EXPECT_EQ(result.exit_code, GetParam().exit_code) << result.output;
    EXPECT_TRUE(contains(result.output, GetParam().says)) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliUsageTest,
    ::testing::Values(UsageCase{{"--help"}, 0, "Usage: brenmoor-convert"},
                      UsageCase{{"--version"}, 0, "brenmoor-convert 0.2.0"},
                      UsageCase{{}, 64, "no input archive given"},
                      UsageCase{{"-o", "x.zip", "a.rar", "b.rar"}, 64, "one input archive only"},
                      UsageCase{{"a.rar", "-o"}, 64, "needs a file name"},
                      UsageCase{{"-o", "x.zip", "-o", "y.zip", "a.rar"}, 64, "once"},
                      UsageCase{{"--frobnicate", "a.rar"}, 64, "unknown option --frobnicate"},
                      UsageCase{{"-j", "0", "a.rar"}, 64, "whole number from 1"},
                      UsageCase{{"--threads=two", "a.rar"}, 64, "whole number from 1"},
                      UsageCase{{"a.rar", "-j"}, 64, "needs a number of threads"}));

// The ZIP is the same bytes on any number of threads, however the option is written.
TEST_F(CliTest, ThreadsChangeNothingInTheZip) {
    RarArchive archive{{directory_entry("d"), file_entry("d/text", text_like(700000, 3))}};
    for (int i = 0; i < 40; ++i)
        archive.entries.push_back(file_entry("f" + std::to_string(i), text_like(3000, i)));
    write_file(dir_ / "in.rar", write_rar5(archive));
    std::string first;
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"-j", "1"}, {"-j2"}, {"--threads=8"}, {"--threads", "3"}, {}}) {
        SCOPED_TRACE(option.empty() ? "default" : option.front());
        fs::remove(dir_ / "out.zip");
        std::vector<std::string> args = option;
        args.insert(args.end(), {"-o", (dir_ / "out.zip").string(), (dir_ / "in.rar").string()});
        const ProcessResult result = convert_cli(args);
        ASSERT_EQ(result.exit_code, 0) << result.output;
        const std::string zip = read_file(dir_ / "out.zip");
        if (first.empty()) first = zip;
        EXPECT_EQ(zip, first);
    }
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// script runs the command on a pseudo-terminal.
ProcessResult run_on_terminal(const std::vector<std::string>& args) {
    std::string command;
    for (const std::string& a : args)
        command += shell_quoted(a) + " ";
    return run_process({"script", "-qec", command, "/dev/null"});
}

TEST_F(CliTest, ShowsProgressAndASummaryOnlyOnATerminal) {
    BRENMOOR_REQUIRE(have_program("script"), "script (util-linux)");
    write_file(dir_ / "in.rar", small_rar());
    const ProcessResult shown = run_on_terminal({kProgram, (dir_ / "in.rar").string()});
    EXPECT_EQ(shown.exit_code, 0) << shown.output;
    EXPECT_TRUE(contains(shown.output, "готово: ")) << shown.output;
    EXPECT_TRUE(contains(shown.output, "записей: 2")) << shown.output;

    fs::remove(dir_ / "in.zip");
    const ProcessResult quiet = run_on_terminal({kProgram, "-q", (dir_ / "in.rar").string()});
    EXPECT_EQ(quiet.exit_code, 0) << quiet.output;
    EXPECT_FALSE(contains(quiet.output, "готово")) << quiet.output;
}

// Long enough to be interrupted: 48 MiB that deflate cannot shrink.
void write_big_rar(const fs::path& path) {
    RarArchive archive;
    for (int i = 0; i < 6; ++i) {
        archive.entries.push_back(file_entry("part" + std::to_string(i),
                                             random_bytes(8 << 20, static_cast<unsigned>(i))));
    }
    write_file(path, write_rar5(archive));
}

// Returns once the ZIP of big.rar is being written, under its hidden name.
void wait_until_converting(const fs::path& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (others_in(dir, {"big.rar"}).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(others_in(dir, {"big.rar"}).empty()) << "the conversion never started";
    ASSERT_EQ(others_in(dir, {"big.rar"})[0].rfind(".big.zip.brenmoor-", 0), 0u)
        << others_in(dir, {"big.rar"})[0];
}

class CliInterruptTest : public ::testing::TestWithParam<int> {
  protected:
    TempDir dir_;
};

// Ctrl+C, a kill and a closed terminal all cancel cleanly: exit 4, the reason in Russian, and
// nothing left in the folder.
TEST_P(CliInterruptTest, CancelsAndLeavesNothing) {
    write_big_rar(dir_ / "big.rar");
    ChildProcess child({kProgram, (dir_ / "big.rar").string()});
    wait_until_converting(dir_.path());
    child.send_signal(GetParam());
    const ProcessResult result = child.wait();
    EXPECT_EQ(result.exit_code, 4) << result.output;
    EXPECT_TRUE(contains(result.output, "Конвертация отменена. (Conversion cancelled)"))
        << result.output;
    EXPECT_EQ(others_in(dir_.path(), {"big.rar"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// A run killed outright cannot clean up, but it leaves no broken ZIP under the name asked for,
// and the next run converts.
TEST_F(CliTest, AKilledRunLeavesNoZipUnderItsName) {
    write_big_rar(dir_ / "big.rar");
    {
        ChildProcess child({kProgram, (dir_ / "big.rar").string()});
        wait_until_converting(dir_.path());
        child.send_signal(SIGKILL);
        EXPECT_EQ(child.wait().exit_code, 128 + SIGKILL);
    }
    EXPECT_FALSE(fs::exists(dir_ / "big.zip"));
    const ProcessResult again = convert_cli({(dir_ / "big.rar").string()});
    EXPECT_EQ(again.exit_code, 0) << again.output;
    EXPECT_TRUE(fs::exists(dir_ / "big.zip"));
}

// The limits the program gives every job, written out here as numbers: 100 000 entries and
// 16 GiB of declared unpacked data are accepted, one more of either is refused.
TEST_F(CliTest, GivesEveryJobTheStandardLimits) {
    const auto entries = [](int count) {
        RarArchive archive;
        for (int i = 0; i < count; ++i)
            archive.entries.push_back(file_entry(std::to_string(i), ""));
        return write_rar5(archive);
    };
    const auto declaring = [](std::uint64_t size) {
        RarEntry e = file_entry("big", "x");
        e.declared_size = size;
        return write_rar5(RarArchive{{e}});
    };
    const struct {
        const char* what;
        std::string bytes;
        int exit_code;
        const char* core_text;
    } cases[] = {
        {"100 000 entries", entries(100000), 0, ""},
        {"100 001 entries", entries(100001), 8, "Too many archive entries"},
        // Accepted by the limit, then short of the declared data.
        {"16 GiB declared", declaring(17179869184ull), 7, "Truncated archive entry"},
        {"16 GiB and a byte declared", declaring(17179869185ull), 8,
         "Uncompressed archive exceeds the size limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir_ / "in.rar", c.bytes);
        fs::remove(dir_ / "in.zip");
        const ProcessResult result = convert_cli({(dir_ / "in.rar").string()});
        EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
        EXPECT_TRUE(contains(result.output, c.core_text)) << result.output;
        EXPECT_EQ(fs::exists(dir_ / "in.zip"), c.exit_code == 0);
    }
}

// A final name near the longest a file name may be: the hidden name it is written under fits.
TEST_F(CliTest, ConvertsToANameOf255Bytes) {
    write_file(dir_ / "in.rar", small_rar());
    const std::string name = std::string(251, 'n') + ".zip";
    const ProcessResult result =
        convert_cli({"-o", (dir_ / name).string(), (dir_ / "in.rar").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(zip_tree(dir_ / name),
              (std::map<std::string, std::string>{{"d/", ""}, {"d/a.txt", "alpha"}}));
}

}  // namespace
}  // namespace brenmoor::testing
