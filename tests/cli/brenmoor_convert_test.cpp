// brenmoor-convert as a user runs it: a process, its exit status, its files and its messages.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "core/include/brenmoor_core.h"
#include "tests/cli/cli_process.h"
#include "tests/support/process.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"
#include "texts/status_texts.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Two entries but only five bytes of data, since a folder adds none: hence the "entries: 2, 5 B"
// of the summaries. Tests call it again to compare with the file on disk, so it must give the same
// bytes every time.
std::string small_rar() {
    return write_rar5(RarArchive{{directory_entry("d"), file_entry("d/a.txt", "alpha")}});
}

// googletest makes a new fixture for each test, so each one starts with an empty folder of its
// own.
class CliTest : public ::testing::Test {
  protected:
    TempDir dir_;
};

// Off a terminal, one plain line per archive: its summary.
TEST_F(CliTest, ConvertsBesideTheInputWithOnePlainLineWhenNotATerminal) {
    // The extension is in capitals on purpose: it must be recognised and replaced, giving
    // Backup.zip and not Backup.RAR.zip.
    write_file(dir_ / "Backup.RAR", small_rar());
    const ProcessResult result = convert_cli({(dir_ / "Backup.RAR").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const std::string start = "done: " + (dir_ / "Backup.RAR").string() + " → " +
                              (dir_ / "Backup.zip").string() + " (entries: 2, 5 B in ";
    // rfind with position 0 tests for a prefix only, without searching the rest of the output.
    EXPECT_EQ(result.output.rfind(start, 0), 0u) << result.output;
    // The time taken varies, so only its form is checked, such as "0.1 s)" and a line end. The
    // smaller of the two sizes keeps substr from throwing when the output is shorter than the
    // expected start.
    EXPECT_TRUE(std::regex_match(result.output.substr(std::min(start.size(), result.output.size())),
                                 std::regex("[0-9]+\\.[0-9] s\\)\n")))
        << result.output;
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
    // With -o the default name beside the input must not be used as well.
    EXPECT_FALSE(fs::exists(dir_ / "in.zip"));
}

// One archive that is refused, with everything the user should get for it. The Russian sentence
// and the core's English text are both looked for in the same output.
struct RefusalCase {
    const char* what;
    std::string bytes;
    int exit_code;
    const char* sentence;
    const char* core_text;
};

class CliRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliRefusalTest, SaysWhyInRussianAndLeavesNothing) {
    // Stands before any work, because without the Russian locale the sentences would come out in
    // English.
    REQUIRE_RUSSIAN_LOCALE();
    const RefusalCase& c = GetParam();
    TempDir dir;
    write_file(dir / "in.rar", c.bytes);
    const ProcessResult result = convert_cli_in_russian({(dir / "in.rar").string()});
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    EXPECT_TRUE(contains(result.output, c.sentence)) << result.output;
    EXPECT_TRUE(contains(result.output, c.core_text)) << result.output;
    EXPECT_FALSE(fs::exists(dir / "in.zip"));
    // A refusal must leave the input byte for byte as it was.
    EXPECT_EQ(read_file(dir / "in.rar"), c.bytes);
}

// A volume of a set whose next volume is not there.
std::string volume_rar() {
    RarArchive archive{{file_entry("a", "x")}};
    // Marks the archive as part of a set that goes on. Read as in.rar, its next volume under the
    // old naming is in.r00, the name the message has to give.
    archive.volume = true;
    archive.more_volumes = true;
    return write_rar4(archive);
}

// The cut archives keep their signature and lose what follows, so they count as damaged, 7, and
// not as something other than a RAR, 2. The same volume gives 10 when whole but without its
// successor, and 7 when it is itself cut short.
INSTANTIATE_TEST_SUITE_P(
    Classes, CliRefusalTest,
    ::testing::Values(
        RefusalCase{"not a RAR", "plain text, long enough to be probed", 2,
                    "Этот файл не является поддерживаемым RAR-архивом.",
                    "Expected a RAR or RAR5 signature"},
        RefusalCase{"encrypted", write_rar5(RarArchive{{encrypted(file_entry("secret", "x"))}}), 5,
                    "Архив защищён паролем.", "Archive contains encrypted entries"},
        RefusalCase{"link", write_rar5(RarArchive{{symlink_entry("link", "/etc/passwd")}}), 6,
                    "В архиве есть ссылки", "Links and special files are not supported"},
        RefusalCase{"damaged", small_rar().substr(0, 40), 7, "Не удалось прочитать архив.",
                    "Truncated RAR5 archive"},
        RefusalCase{"volume", volume_rar(), 10,
                    "Не хватает тома in.r00. Сложите все тома набора в одну папку",
                    "Volume in.r00 is missing"},
        RefusalCase{"damaged volume", volume_rar().substr(0, 30), 7,
                    "Том in.rar повреждён или неполон.", "Volume in.rar is damaged"}),
    [](const auto& p) { return case_name(p.param.what); });

// What is in the folder besides the given names: hidden files a run left behind, say.
std::vector<std::string> others_in(const fs::path& dir, const std::vector<std::string>& known) {
    // The names come in the order the file system gives them, which is not sorted; callers either
    // expect none or look at the first.
    std::vector<std::string> others;
    for (const auto& item : fs::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST_F(CliTest, NeverOverwritesAnExistingFileAndSaysSoAboutIt) {
    REQUIRE_RUSSIAN_LOCALE();
    write_file(dir_ / "in.rar", small_rar());
    // Not a ZIP at all, so any write to the file would show in the comparison below.
    write_file(dir_ / "in.zip", "keep me");
    const ProcessResult result = convert_cli_in_russian({(dir_ / "in.rar").string()});
    EXPECT_EQ(result.exit_code, 3);
    // The message names the ZIP and not the archive, since the ZIP is the file the user has to
    // move or rename.
    EXPECT_TRUE(contains(result.output, (dir_ / "in.zip").string() +
                                            ": Файл с таким именем уже есть, он не будет заменён."))
        << result.output;
    EXPECT_EQ(read_file(dir_ / "in.zip"), "keep me");
    // Hidden files count too: a refusal must not leave the temporary file of a conversion behind.
    EXPECT_EQ(others_in(dir_.path(), {"in.rar", "in.zip"}), std::vector<std::string>{});
}

TEST_F(CliTest, NamesTheZipWhenItCannotBeWritten) {
    REQUIRE_RUSSIAN_LOCALE();
    write_file(dir_ / "in.rar", small_rar());
    // The folder does not exist, so opening the output fails while the input is perfectly good.
    // The message must therefore blame the ZIP.
    const fs::path zip = dir_ / "no-such-folder" / "out.zip";
    const ProcessResult result =
        convert_cli_in_russian({"-o", zip.string(), (dir_ / "in.rar").string()});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_TRUE(contains(
        result.output, "brenmoor-convert: " + zip.string() + ": Не удалось прочитать или записать"))
        << result.output;
}

// New files get 0666 less the umask, as any program's would; the core's private 0600 is only
// for the file while it is written.
TEST_F(CliTest, TheZipGetsTheUsualPermissions) {
    write_file(dir_ / "in.rar", small_rar());
    // 0666 less 022 is 0644, and 0666 less 007 is 0660. The second mask shows that the mode
    // follows the umask and is not a fixed 0644.
    for (const auto& [mask, mode] : {std::pair{"022", fs::perms(0644)}, {"007", fs::perms(0660)}}) {
        SCOPED_TRACE(mask);
        // The second round would otherwise be refused, as an existing ZIP is never replaced.
        fs::remove(dir_ / "in.zip");
        // The umask belongs to a process and passes through exec, so a shell sets it for the
        // program alone and the test's own stays as it was. The paths travel as $0 and $1, outside
        // the script text, and need no escaping.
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
    // The second failure, with a reason of its own: the entry's path climbs out of its folder by
    // "..".
    write_file(dir_ / "c.rar", write_rar5(RarArchive{{file_entry("d/../x", "x")}}));
    write_file(dir_ / "e.rar", small_rar());
    const ProcessResult result =
        convert_cli({(dir_ / "a.rar").string(), (dir_ / "bad.rar").string(),
                     (dir_ / "c.rar").string(), (dir_ / "e.rar").string()});
    // bad.rar fails first, with 2 for a file that is no RAR, and the later failure of c.rar must
    // not replace that.
    EXPECT_EQ(result.exit_code, 2) << result.output;
    EXPECT_TRUE(fs::exists(dir_ / "a.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "bad.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "c.zip"));
    // The last archive comes after both failures, so its ZIP proves that the run went on.
    EXPECT_TRUE(fs::exists(dir_ / "e.zip"));
    EXPECT_TRUE(contains(result.output, "Parent traversal in entry path")) << result.output;
}

struct UsageCase {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
};

// Needs no folder: the archives named in the rows are never made, so the command line has to be
// judged before any input is opened.
class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, AnswersAsDebianToolsDo) {
    const ProcessResult result = convert_cli(GetParam().args);
    EXPECT_EQ(result.exit_code, GetParam().exit_code) << result.output;
    EXPECT_TRUE(contains(result.output, GetParam().says)) << result.output;
}

// 64 is EX_USAGE of sysexits.h, apart from the small codes that tell how a conversion ended.
// Options that take a value are tried with it missing and malformed, in the separate and the
// joined form, and the two password sources are refused together as well as one given twice.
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
                      UsageCase{{"a.rar", "-j"}, 64, "needs a number of threads"},
                      UsageCase{{"--password-fd", "x", "a.rar"}, 64, "whole number from 0"},
                      UsageCase{{"--password-fd=-1", "a.rar"}, 64, "whole number from 0"},
                      UsageCase{{"a.rar", "--password-fd"}, 64, "needs a descriptor number"},
                      UsageCase{{"--password-file=", "a.rar"}, 64, "needs a file name"},
                      UsageCase{{"--password-fd", "3", "--password-file", "p", "a.rar"}, 64,
                                "only one of --password-file and --password-fd"},
                      UsageCase{{"--password-file", "p", "--password-file=q", "a.rar"}, 64,
                                "only one of --password-file and --password-fd"}));

// The ZIP is the same bytes on any number of threads, however the option is written.
TEST_F(CliTest, ThreadsChangeNothingInTheZip) {
    // One long text and forty short ones, so that both the splitting of a large entry and the
    // order of many small ones are put to the test.
    RarArchive archive{{directory_entry("d"), file_entry("d/text", text_like(700000, 3))}};
    for (int i = 0; i < 40; ++i)
        archive.entries.push_back(file_entry("f" + std::to_string(i), text_like(3000, i)));
    write_file(dir_ / "in.rar", write_rar5(archive));
    std::string first;
    // Covers the short and the long option, each joined to its number and apart from it; the empty
    // list leaves the number of threads to the program.
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"-j", "1"}, {"-j2"}, {"--threads=8"}, {"--threads", "3"}, {}}) {
        SCOPED_TRACE(option.empty() ? "default" : option.front());
        // The name is reused in every round and an existing ZIP would be refused.
        fs::remove(dir_ / "out.zip");
        std::vector<std::string> args = option;
        args.insert(args.end(), {"-o", (dir_ / "out.zip").string(), (dir_ / "in.rar").string()});
        const ProcessResult result = convert_cli(args);
        ASSERT_EQ(result.exit_code, 0) << result.output;
        const std::string zip = read_file(dir_ / "out.zip");
        // The single-threaded result, which comes first, is the standard for the rest; in that
        // first round the comparison below is of the ZIP with itself.
        if (first.empty()) first = zip;
        EXPECT_EQ(zip, first);
    }
}

TEST_F(CliTest, ShowsProgressAndASummaryOnlyOnATerminal) {
    BRENMOOR_REQUIRE(have_program("script"), "script (util-linux)");
    REQUIRE_RUSSIAN_LOCALE();
    write_file(dir_ / "in.rar", small_rar());
    const std::vector<std::string> russian{"LC_ALL=" + kRussian};
    // The program has to see a terminal to draw anything, so it runs under one that script
    // provides instead of the pipe used elsewhere.
    const ProcessResult shown =
        run_on_terminal(with_language(russian, {(dir_ / "in.rar").string()}));
    EXPECT_EQ(shown.exit_code, 0) << shown.output;
    EXPECT_TRUE(contains(shown.output, "готово: ")) << shown.output;
    EXPECT_TRUE(contains(shown.output, "записей: 2")) << shown.output;

    // Without this the quiet run would fail on the existing ZIP, and its silence about success
    // would prove nothing.
    fs::remove(dir_ / "in.zip");
    const ProcessResult quiet =
        run_on_terminal(with_language(russian, {"-q", (dir_ / "in.rar").string()}));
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
    // A steady clock, so that setting the system time cannot stretch or cut the 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (others_in(dir, {"big.rar"}).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop also ends at the deadline, so the folder is looked at again here. An ASSERT_ leaves
    // only this function, not the test that called it, and it needs the function to return void.
    ASSERT_FALSE(others_in(dir, {"big.rar"}).empty()) << "the conversion never started";
    // The unfinished ZIP carries a leading dot and a suffix after the name asked for, so it can
    // never be taken for the finished file.
    ASSERT_EQ(others_in(dir, {"big.rar"})[0].rfind(".big.zip.brenmoor-", 0), 0u)
        << others_in(dir, {"big.rar"})[0];
}

// The parameter is the number of the signal to send.
class CliInterruptTest : public ::testing::TestWithParam<int> {
  protected:
    TempDir dir_;
};

// Ctrl+C, a kill and a closed terminal all cancel cleanly: exit 4, the reason in Russian, and
// nothing left in the folder.
TEST_P(CliInterruptTest, CancelsAndLeavesNothing) {
    REQUIRE_RUSSIAN_LOCALE();
    write_big_rar(dir_ / "big.rar");
    ChildProcess child(with_language({"LC_ALL=" + kRussian}, {(dir_ / "big.rar").string()}));
    // A signal sent earlier could arrive before the program handles signals or has a file to
    // remove, and the test would then say nothing about cleaning up.
    wait_until_converting(dir_.path());
    child.send_signal(GetParam());
    const ProcessResult result = child.wait();
    EXPECT_EQ(result.exit_code, 4) << result.output;
    EXPECT_TRUE(contains(result.output, "Конвертация отменена. (Conversion cancelled)"))
        << result.output;
    // Neither the ZIP nor its hidden temporary file may remain, only the archive.
    EXPECT_EQ(others_in(dir_.path(), {"big.rar"}), std::vector<std::string>{});
}

// sigabbrev_np gives the name without its prefix, such as INT for SIGINT, which suits a googletest
// case name.
INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// A run killed outright cannot clean up, but it leaves no broken ZIP under the name asked for,
// and the next run converts.
TEST_F(CliTest, AKilledRunLeavesNoZipUnderItsName) {
    write_big_rar(dir_ / "big.rar");
    {
        ChildProcess child(with_language({"LC_ALL=C"}, {(dir_ / "big.rar").string()}));
        wait_until_converting(dir_.path());
        // SIGKILL cannot be caught, so no code of the program runs after it; what holds below must
        // come from the order in which it writes its files.
        child.send_signal(SIGKILL);
        // A death by signal is reported as a shell does it: 128 plus 9 is 137.
        EXPECT_EQ(child.wait().exit_code, 128 + SIGKILL);
    }
    EXPECT_FALSE(fs::exists(dir_ / "big.zip"));
    // The hidden file of the killed run may still lie there, and the new run must not stumble over
    // it.
    const ProcessResult again = convert_cli({(dir_ / "big.rar").string()});
    EXPECT_EQ(again.exit_code, 0) << again.output;
    EXPECT_TRUE(fs::exists(dir_ / "big.zip"));
}

// The limits the program gives every job, written out here as numbers: 100 000 entries and
// 16 GiB of declared unpacked data are accepted, one more of either is refused.
TEST_F(CliTest, GivesEveryJobTheStandardLimits) {
    // Empty files named by their number, which keeps even the largest archive small and leaves the
    // count as the only limit it can reach.
    const auto entries = [](int count) {
        RarArchive archive;
        for (int i = 0; i < count; ++i)
            archive.entries.push_back(file_entry(std::to_string(i), ""));
        return write_rar5(archive);
    };
    const auto declaring = [](std::uint64_t size) {
        // The entry claims the given size but holds a single byte, so the limit on declared data
        // is tested without writing gigabytes.
        RarEntry e = file_entry("big", "x");
        e.declared_size = size;
        return write_rar5(RarArchive{{e}});
    };
    // Each limit is tried at its exact value and one above. 17179869184 is 16 times 2^30; at that
    // size the entry passes the limit and then fails with 7 for want of data, while one byte more
    // gives 8.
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
        // A ZIP left from the accepted case would make the next round fail for its name and not
        // for its limit.
        fs::remove(dir_ / "in.zip");
        const ProcessResult result = convert_cli({(dir_ / "in.rar").string()});
        EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
        EXPECT_TRUE(contains(result.output, c.core_text)) << result.output;
        // The ZIP exists exactly when the exit code is 0; every refusal must leave none.
        EXPECT_EQ(fs::exists(dir_ / "in.zip"), c.exit_code == 0);
    }
}

// A final name near the longest a file name may be: the hidden name it is written under fits.
TEST_F(CliTest, ConvertsToANameOf255Bytes) {
    write_file(dir_ / "in.rar", small_rar());
    // 251 letters and ".zip" make 255 bytes, the most Linux file systems commonly allow. A dot and
    // a suffix put around the whole name would be too long, so the hidden name has to be
    // shortened.
    const std::string name = std::string(251, 'n') + ".zip";
    const ProcessResult result =
        convert_cli({"-o", (dir_ / name).string(), (dir_ / "in.rar").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(zip_tree(dir_ / name),
              (std::map<std::string, std::string>{{"d/", ""}, {"d/a.txt", "alpha"}}));
}

// -q: nothing at all after success, on as many archives as given; refusals are still told.
TEST_F(CliTest, QuietSaysNothingButFailures) {
    write_file(dir_ / "a.rar", small_rar());
    write_file(dir_ / "b.rar", small_rar());
    const ProcessResult quiet =
        convert_cli({"-q", (dir_ / "a.rar").string(), (dir_ / "b.rar").string()});
    EXPECT_EQ(quiet.exit_code, 0) << quiet.output;
    // Compared with the empty text and not searched for a word, so that not even a line end may be
    // printed.
    EXPECT_EQ(quiet.output, "");
    EXPECT_TRUE(fs::exists(dir_ / "a.zip"));
    EXPECT_TRUE(fs::exists(dir_ / "b.zip"));

    // The same archive again: its ZIP from the first run is now in the way, which gives a failure
    // that -q must not hide.
    const ProcessResult refused = convert_cli({"-q", (dir_ / "a.rar").string()});
    EXPECT_EQ(refused.exit_code, 3);
    EXPECT_TRUE(contains(refused.output, std::string(texts::kOutputExists.english)))
        << refused.output;
}

// Given a middle volume of a set and no -o, the ZIP is named for the whole set and holds all
// of it.
TEST_F(CliTest, ConvertsAVolumeSetFromAMiddleVolumeIntoAZipNamedForTheSet) {
    // Compressible text and random bytes, together far larger than one volume of 2000, so that
    // entries run on from one volume into the next.
    const RarArchive archive{{directory_entry("d"), file_entry("d/a.txt", text_like(3000, 1)),
                              file_entry("b.bin", random_bytes(5000, 2))}};
    const struct {
        const char* format;
        std::vector<std::string> volumes;
    } sets[] = {{"RAR4", write_rar4_volumes(archive, 2000)},
                {"RAR5", write_rar5_volumes(archive, 2000)}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.format);
        TempDir dir;
        // Three is the least with a volume that is neither first nor last. The names below carry
        // one digit, hence the upper bound.
        ASSERT_GE(set.volumes.size(), 3u) << "no middle volume";
        ASSERT_LT(set.volumes.size(), 10u) << "the names below have one digit";
        std::vector<std::string> names;
        for (std::size_t i = 0; i < set.volumes.size(); ++i) {
            names.push_back("Film.part" + std::to_string(i + 1) + ".rar");
            write_file(dir / names.back(), set.volumes[i]);
        }
        // With three volumes this is index 1, Film.part2.rar; with four it is index 2,
        // Film.part3.rar. Neither is an end of the set, so the program has to find the first
        // volume by itself.
        const std::string middle = names[set.volumes.size() / 2];
        const ProcessResult result = convert_cli({(dir / middle).string()});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        // The part number is dropped: the ZIP is Film.zip and not Film.part2.zip.
        EXPECT_TRUE(contains(result.output, " → " + (dir / "Film.zip").string())) << result.output;
        EXPECT_EQ(zip_tree(dir / "Film.zip"),
                  (std::map<std::string, std::string>{{"d/", ""},
                                                      {"d/a.txt", text_like(3000, 1)},
                                                      {"b.bin", random_bytes(5000, 2)}}));
        names.push_back("Film.zip");
        // Counting Film.zip among the known names, nothing else may have appeared, such as one ZIP
        // for each volume.
        EXPECT_EQ(others_in(dir.path(), names), std::vector<std::string>{});
        for (std::size_t i = 0; i < set.volumes.size(); ++i)
            EXPECT_EQ(read_file(dir / names[i]), set.volumes[i]) << names[i];
    }
}

bool has_cyrillic(const std::string& text) {
    // Russian letters start with the bytes D0 or D1 in UTF-8, and neither can be a later byte of
    // another character. The arrow in the summary begins with E2, so an English summary does not
    // count as Cyrillic.
    return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
}

struct LanguageCase {
    const char* what;
    std::vector<std::string> settings;
    bool russian;
    // googletest calls it to show the parameter in its messages; without it a failure would print
    // the raw bytes of the struct.
    friend void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.what; }
};

class CliLanguageTest : public ::testing::TestWithParam<LanguageCase> {
  protected:
    void SetUp() override {
        // Only rows that name a Russian locale depend on it being installed, so the English ones
        // run on any machine.
        if (names_russian_locale(GetParam().settings)) REQUIRE_RUSSIAN_LOCALE();
    }
    ProcessResult run(const std::vector<std::string>& args) const {
        return run_process(with_language(GetParam().settings, args));
    }
    TempDir dir_;
};

// Everything it prints is in one language, chosen as gettext chooses: help, usage errors, the
// summary and refusals, the refusals in the very sentences the desktop window uses. The core's
// own text in brackets stays English.
TEST_P(CliLanguageTest, SpeaksTheUsersLanguage) {
    const bool russian = GetParam().russian;
    // The sentence comes from the table of texts itself and not from a copy here, so a change of
    // wording needs no change in this test.
    const auto said = [russian](const texts::Sentence& sentence) {
        return std::string(russian ? sentence.russian : sentence.english);
    };
    const ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.output.rfind(russian ? "Использование: brenmoor-convert [-o ВЫХОД.zip]"
                                        : "Usage: brenmoor-convert [-o OUTPUT.zip]",
                                0),
              0u)
        << help.output;

    const ProcessResult usage = run({"-j", "0", "a.rar"});
    EXPECT_EQ(usage.exit_code, 64);
    EXPECT_TRUE(contains(usage.output,
                         russian ? "brenmoor-convert: число потоков должно быть целым числом от 1\n"
                                   "Справка: «brenmoor-convert --help»."
                                 : "brenmoor-convert: the number of threads must be a whole "
                                   "number from 1\nTry 'brenmoor-convert --help'."))
        << usage.output;

    write_file(dir_ / "in.rar", small_rar());
    const ProcessResult done = run({(dir_ / "in.rar").string()});
    EXPECT_EQ(done.exit_code, 0) << done.output;
    EXPECT_EQ(done.output.rfind(russian ? "готово: " : "done: ", 0), 0u) << done.output;
    EXPECT_TRUE(contains(done.output, russian ? "(записей: 2, 5 Б за " : "(entries: 2, 5 B in "))
        << done.output;

    // The same command once more: the ZIP made just above now turns it into a refusal.
    const ProcessResult exists = run({(dir_ / "in.rar").string()});
    EXPECT_EQ(exists.exit_code, 3);
    // The whole output is compared, so a stray line or a second language beside the sentence would
    // fail.
    EXPECT_EQ(exists.output, "brenmoor-convert: " + (dir_ / "in.zip").string() + ": " +
                                 said(texts::kOutputExists) + "\n");

    write_file(dir_ / "text.rar", "plain text, long enough to be probed");
    const ProcessResult refused = run({(dir_ / "text.rar").string()});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.output, "brenmoor-convert: " + (dir_ / "text.rar").string() + ": " +
                                  said(*texts::status_sentence(BRENMOOR_NOT_RAR)) +
                                  " (Expected a RAR or RAR5 signature)\n");

    // Checks all five outputs for the other language. The core's English text in brackets is
    // allowed in Russian output, as that needs only some Cyrillic, while English output may hold
    // none.
    for (const ProcessResult* result : {&help, &usage, &done, &exists, &refused}) {
        EXPECT_EQ(has_cyrillic(result->output), russian) << result->output;
        if (russian) {
            EXPECT_FALSE(contains(result->output, "Usage")) << result->output;
        }
    }
}

// Pairs of settings that disagree show which one wins: LC_ALL before LC_MESSAGES, that before
// LANG, and LANGUAGE before them all unless the locale is C. For "de:ru" there is no German text,
// so the second language of the list is taken.
INSTANTIATE_TEST_SUITE_P(
    Settings, CliLanguageTest,
    ::testing::Values(
        LanguageCase{"C", {"LC_ALL=C"}, false},
        LanguageCase{"nothing set", {}, false},
        LanguageCase{"C UTF-8", {"LANG=C.UTF-8"}, false},
        // Missing or not, an English locale is English.
        LanguageCase{"English", {"LANG=en_US.UTF-8"}, false},
        LanguageCase{"Russian", {"LANG=" + kRussian}, true},
        LanguageCase{"Russian messages only", {"LANG=C.UTF-8", "LC_MESSAGES=" + kRussian}, true},
        LanguageCase{"LC_ALL over LANG", {"LANG=" + kRussian, "LC_ALL=C"}, false},
        LanguageCase{"LC_MESSAGES over LANG", {"LANG=" + kRussian, "LC_MESSAGES=C"}, false},
        // LANGUAGE is a list of languages, before the locale's own, for messages only.
        LanguageCase{"LANGUAGE English over LANG", {"LANG=" + kRussian, "LANGUAGE=en"}, false},
        LanguageCase{"LANGUAGE Russian", {"LANG=C.UTF-8", "LANGUAGE=ru"}, true},
        LanguageCase{"LANGUAGE list", {"LANG=" + kRussian, "LANGUAGE=de:ru"}, true},
        // gettext ignores LANGUAGE under the C locale.
        LanguageCase{"LANGUAGE under C", {"LC_ALL=C", "LANGUAGE=ru"}, false}),
    [](const auto& p) { return case_name(p.param.what); });

// What the terminal showed between the redraws: each time the line was drawn, and last what
// followed it.
std::vector<std::string> drawn_lines(const std::string& output) {
    // A carriage return takes the cursor to the first column, and the escape sequence ESC [2K
    // clears the whole line.
    const std::string erase = "\r\x1b[2K";
    std::vector<std::string> pieces;
    std::size_t start = output.find(erase);
    while (start != std::string::npos) {
        start += erase.size();
        const std::size_t next = output.find(erase, start);
        // Whatever came before the first erase is dropped. Writing E for the erase, "EaEbEdone"
        // gives "a", "b" and "done"; the last piece runs to the end of the output.
        pieces.push_back(output.substr(start, next == std::string::npos ? next : next - start));
        start = next;
    }
    return pieces;
}

// Columns as a terminal counts them: one a character.
std::size_t columns_of(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "ГиБ" is
        // six bytes but three columns. That holds as long as each character is one column wide.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

struct TerminalCase {
    const char* what;
    const char* input;
    // The width given to the terminal, which the drawn line has to stay below.
    int columns;
    std::vector<std::string> settings;
    // False where the total is unknown: there is nothing to take a share of, so no percentage may
    // appear.
    bool share_shown;
    std::vector<const char*> last_line_shows;  // what the line drawn last shows
    const char* summary_starts;
    friend void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.what; }
};

class CliTerminalLineTest : public ::testing::TestWithParam<TerminalCase> {};

// Driven by the paced stand-in core: one line, drawn again in place at every tick, never wider
// than the terminal, its share growing to the end; then the summary on a line of its own.
TEST_P(CliTerminalLineTest, IsRedrawnInPlaceAndFitsTheTerminal) {
    BRENMOOR_REQUIRE(have_program("script"), "script (util-linux)");
    const TerminalCase& c = GetParam();
    if (names_russian_locale(c.settings)) REQUIRE_RUSSIAN_LOCALE();
    TempDir dir;
    // The archive is the same in every row, so its contents cannot tell the cases apart; only its
    // name does, as with unknown-total.rar.
    write_file(dir / c.input, small_rar());
    std::vector<std::string> settings = c.settings;
    // The dynamic linker takes symbols from a preloaded library first, so the program itself runs
    // unchanged while its calls to the core reach the paced one.
    settings.push_back(std::string("LD_PRELOAD=") + PACED_CORE);
    const ProcessResult result =
        run_on_terminal(with_language(settings, {(dir / c.input).string()}), c.columns);
    EXPECT_EQ(result.exit_code, 0) << result.output;

    std::vector<std::string> lines = drawn_lines(result.output);
    // At least two drawings and the summary; with fewer there would be no redrawing to judge.
    ASSERT_GE(lines.size(), 3u) << result.output;
    // The line is erased before the summary, which ends a line of its own.
    const std::string summary = lines.back();
    // Only the drawn lines stay in the list, so back() further down is the last state of the
    // progress line.
    lines.pop_back();
    EXPECT_EQ(summary.rfind(c.summary_starts, 0), 0u) << summary;
    // The first line end is also the last character, so the summary is exactly one line.
    EXPECT_EQ(summary.find('\n'), summary.size() - 1) << summary;
    int last_percent = -1;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "not in place: " << line;
        // Strictly less than the width: a line that fills the last column can make a terminal
        // wrap, and the next erase would then clear only part of it.
        EXPECT_LT(columns_of(line), static_cast<std::size_t>(c.columns)) << line;
        std::smatch percent;
        // The optional space is for the Russian form, "100 %" against the English "100%".
        if (std::regex_search(line, percent, std::regex("([0-9]+) ?%"))) {
            // Starting from -1 lets a first share of 0 pass. Equal shares may follow each other,
            // but a smaller one is an error.
            EXPECT_GE(std::stoi(percent[1]), last_percent) << line;
            last_percent = std::stoi(percent[1]);
        }
    }
    for (const char* piece : c.last_line_shows)
        EXPECT_TRUE(contains(lines.back(), piece)) << lines.back();
    // The last share must be exactly 100 where one is shown; -1 is left only if no line had a
    // percentage at all.
    EXPECT_EQ(last_percent, c.share_shown ? 100 : -1);
}

// The expected pieces tell what goes as the width shrinks: 120 columns have the name, bar,
// amounts, speed and time left, at 40 the amounts follow the share with no bar between, and at 12
// only the share is asked for. The Russian row also checks the decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Widths, CliTerminalLineTest,
    ::testing::Values(
        TerminalCase{"wide", "Film.rar", 120, {"LC_ALL=C"}, true,
                     {"Film.rar  100%  [####", "#]  4.00 GiB of 4.00 GiB  ", "/s  0:00 left"},
                     "done: "},
        TerminalCase{"eighty", "Film.rar", 80, {"LC_ALL=C"}, true,
                     {"100%  [#", "#]  4.00 GiB of 4.00 GiB"}, "done: "},
        TerminalCase{"narrow", "Film.rar", 40, {"LC_ALL=C"}, true,
                     {"100%  4.00 GiB of 4.00 GiB"}, "done: "},
        TerminalCase{"tiny", "Film.rar", 12, {"LC_ALL=C"}, true, {"100%"}, "done: "},
        TerminalCase{"Russian", "Film.rar", 100, {"LC_ALL=" + kRussian}, true,
                     {"100 %  [#", "#]  4,00 ГиБ из 4,00 ГиБ  ", "/с  осталось 0:00"},
                     "готово: "},
        TerminalCase{"unknown total", "unknown-total.rar", 80, {"LC_ALL=C"}, false,
                     {"unknown-total.rar  entries: ", " · 4.00 GiB  ", "/s"}, "done: "}),
    [](const auto& p) { return case_name(p.param.what); });

// -q on a terminal: not one line drawn, however long the job.
TEST_F(CliTest, QuietDrawsNothingOnATerminal) {
    BRENMOOR_REQUIRE(have_program("script"), "script (util-linux)");
    write_file(dir_ / "Film.rar", small_rar());
    // The paced core makes the job last over several ticks, so silence here is not merely the
    // result of a conversion too short to draw anything.
    const ProcessResult result = run_on_terminal(with_language(
        {"LC_ALL=C", std::string("LD_PRELOAD=") + PACED_CORE}, {"-q", (dir_ / "Film.rar").string()}));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // An empty output also rules out the erase sequence, which would be invisible on the screen.
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(fs::exists(dir_ / "Film.zip"));
}

}  // namespace
}  // namespace brenmoor::testing
