// Cancellation and progress from other threads while a run blocks its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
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

class ConcurrencyTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        archive_dir_ = new TempDir();
        RarArchive archive;
        // Incompressible data keeps deflate busy long enough to be watched.
        for (int i = 0; i < 8; ++i) {
            archive.entries.push_back(file_entry("part" + std::to_string(i),
                                                 random_bytes(2 << 20, static_cast<unsigned>(i))));
        }
        write_file(rar(), write_rar5(archive));
    }
    static void TearDownTestSuite() { delete archive_dir_; }
    static fs::path rar() { return *archive_dir_ / "big.rar"; }

    brenmoor_job* make_job() {
        return brenmoor_create(rar().c_str(), zip_.c_str(), kDefaultMaxBytes, kDefaultMaxEntries);
    }

    static TempDir* archive_dir_;
    TempDir dir_;
    fs::path zip_ = dir_ / "out.zip";
};

TempDir* ConcurrencyTest::archive_dir_ = nullptr;

TEST_F(ConcurrencyTest, CancelDuringTheCopyRemovesThePartialZip) {
    brenmoor_job* job = make_job();
    std::atomic<int> status{-1};
    std::thread worker([&] { status = brenmoor_run(job); });
    while (brenmoor_bytes(job) == 0 && status == -1)
        std::this_thread::yield();
    brenmoor_cancel(job);
    worker.join();
    ASSERT_EQ(status, 4) << "the run ended before the cancel took effect";
    EXPECT_STREQ(brenmoor_error(job), "Conversion cancelled");
    EXPECT_GT(brenmoor_bytes(job), 0u);
    EXPECT_LT(brenmoor_bytes(job), 16u << 20);
    EXPECT_FALSE(fs::exists(zip_));
    brenmoor_destroy(job);
}

// Runs the job while another thread keeps reading its counters; true when they never went down.
bool run_watching_counters(brenmoor_job* job, int& status) {
    std::atomic<bool> done{false};
    std::uint64_t last_bytes = 0;
    std::uint64_t last_entries = 0;
    int observations = 0;
    bool monotonic = true;
    std::thread reader([&] {
        while (!done) {
            const std::uint64_t bytes = brenmoor_bytes(job);
            const std::uint64_t entries = brenmoor_entries(job);
            monotonic = monotonic && bytes >= last_bytes && entries >= last_entries;
            last_bytes = bytes;
            last_entries = entries;
            ++observations;
        }
    });
    status = brenmoor_run(job);
    done = true;
    reader.join();
    return monotonic && observations > 0;
}

TEST_F(ConcurrencyTest, CountersOnlyGrowAndEndAtTheTotals) {
    brenmoor_job* job = make_job();
    int status = -1;
    std::atomic<bool> totals_first{true};
    std::atomic<bool> done{false};
    // The declared totals are there before any data is written.
    std::thread watcher([&] {
        while (!done) {
            if (brenmoor_bytes(job) > 0 && brenmoor_total_bytes(job) != 16u << 20) {
                totals_first = false;
            }
        }
    });
    EXPECT_TRUE(run_watching_counters(job, status));
    done = true;
    watcher.join();
    EXPECT_TRUE(totals_first);
    EXPECT_EQ(brenmoor_total_entries(job), 8u);
    EXPECT_EQ(status, 0) << brenmoor_error(job);
    EXPECT_EQ(brenmoor_bytes(job), 16u << 20);
    EXPECT_EQ(brenmoor_entries(job), 8u);
    brenmoor_destroy(job);
}

// libarchive writes the big entry, then fails on a header only the second decoder reads; the
// retry writes the big entry again, and the counters must not go back meanwhile.
TEST_F(ConcurrencyTest, CountersNeverGoBackWhenTheSecondDecoderStartsAgain) {
    RarEntry odd = file_entry("odd", "x");
    odd.rar4_extra_flags = 0x1000;  // extended time announced, none stored
    const std::string big = random_bytes(4 << 20, 42);
    write_file(dir_ / "retry.rar", write_rar4(RarArchive{{file_entry("big", big), odd}}));
    brenmoor_job* job = brenmoor_create((dir_ / "retry.rar").c_str(), zip_.c_str(),
                                        kDefaultMaxBytes, kDefaultMaxEntries);
    int status = -1;
    EXPECT_TRUE(run_watching_counters(job, status));
    EXPECT_EQ(status, 0) << brenmoor_error(job);
    EXPECT_EQ(brenmoor_bytes(job), big.size() + 1);
    EXPECT_EQ(brenmoor_entries(job), 2u);
    brenmoor_destroy(job);
}

// The ZIP writer copies a copy's data from the target's in the ZIP; one larger than it lets queue
// makes the job's thread wait for it, looking at cancellation, and a cancel stops the copy. The
// file after it keeps the run going until the cancel is in, however late it comes.
TEST_F(ConcurrencyTest, CancelWhileCopyingAFileCopyRemovesThePartialZip) {
    const std::string target = random_bytes(12 << 20, 7);
    RarEntry copy = file_entry("copy", "");
    copy.link = LinkKind::FileCopy;
    copy.link_target = "target";
    copy.declared_size = target.size();
    write_file(dir_ / "copies.rar",
               write_rar5(RarArchive{{file_entry("target", target), copy,
                                      file_entry("after", random_bytes(8 << 20, 8))}}));
    brenmoor_job* job = brenmoor_create((dir_ / "copies.rar").c_str(), zip_.c_str(),
                                        kDefaultMaxBytes, kDefaultMaxEntries);
    std::atomic<int> status{-1};
    std::thread worker([&] { status = brenmoor_run(job); });
    while (brenmoor_bytes(job) <= target.size() && status == -1)
        std::this_thread::yield();
    brenmoor_cancel(job);
    worker.join();
    ASSERT_EQ(status, 4) << "the run ended before the cancel took effect";
    EXPECT_LE(brenmoor_bytes(job), 2 * target.size() + (8 << 20)) << "a copy's bytes count once";
    EXPECT_FALSE(fs::exists(zip_));
    brenmoor_destroy(job);
}

TEST_F(ConcurrencyTest, OfTwoConcurrentRunsExactlyOneWorks) {
    brenmoor_job* job = make_job();
    std::atomic<bool> go{false};
    int first = -1;
    int second = -1;
    std::thread a([&] {
        while (!go)
            std::this_thread::yield();
        first = brenmoor_run(job);
    });
    std::thread b([&] {
        while (!go)
            std::this_thread::yield();
        second = brenmoor_run(job);
    });
    go = true;
    a.join();
    b.join();
    EXPECT_TRUE((first == 0 && second == 1) || (first == 1 && second == 0))
        << first << " and " << second;
    EXPECT_TRUE(fs::exists(zip_));
    brenmoor_destroy(job);
}

// Blocks are compressed on as many threads as asked for and written in order: the ZIP is the
// same bytes whatever their number or timing.
TEST_F(ConcurrencyTest, TheZipIsTheSameBytesWhateverTheThreads) {
    RarArchive archive{{directory_entry("docs"), file_entry("docs/long.txt", text_like(900000, 1)),
                        file_entry("noise", random_bytes(300000, 2)), file_entry("empty", "")}};
    for (int i = 0; i < 200; ++i) {
        archive.entries.push_back(file_entry("small/" + std::to_string(i),
                                             text_like(100 + 37 * static_cast<std::size_t>(i), i)));
    }
    write_file(dir_ / "mixed.rar", write_rar5(archive));
    std::string first;
    for (const std::uint32_t threads : {1u, 2u, 8u, 0u}) {
        SCOPED_TRACE(threads);
        const fs::path zip = dir_ / ("out" + std::to_string(threads) + ".zip");
        brenmoor_job* job = brenmoor_create((dir_ / "mixed.rar").c_str(), zip.c_str(),
                                            kDefaultMaxBytes, kDefaultMaxEntries);
        brenmoor_set_threads(job, threads);
        ASSERT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
        brenmoor_destroy(job);
        const std::string bytes = read_file(zip);
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first);
    }
    EXPECT_EQ(zip_tree(dir_ / "out1.zip").at("docs/long.txt"), text_like(900000, 1));
}

// With a ZIP password the workers derive each file's keys and the writer encrypts in order: the
// hand-over of keys between them, on many threads, still gives every file's data back.
TEST_F(ConcurrencyTest, AProtectedZipOnManyThreadsReadsBackWithThePassword) {
    RarArchive archive{{file_entry("large", text_like(700000, 21))}};
    for (int i = 0; i < 150; ++i) {
        archive.entries.push_back(file_entry("small/" + std::to_string(i), text_like(40 + i, i)));
    }
    archive.entries.push_back(copy_of("copy", "large", archive.entries[0].data.size()));
    write_file(dir_ / "protected.rar", write_rar5(archive));
    brenmoor_job* job = brenmoor_create((dir_ / "protected.rar").c_str(), zip_.c_str(),
                                        kDefaultMaxBytes, kDefaultMaxEntries);
    brenmoor_set_threads(job, 8);
    ASSERT_EQ(brenmoor_set_zip_password(job, "secret"), 0);
    ASSERT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
    brenmoor_destroy(job);
    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
    const fs::path out = dir_ / "out";
    fs::create_directory(out);
    const ProcessResult unpack =
        run_process({"bsdtar", "--passphrase", "secret", "-xf", zip_.string(), "-C", out.string()});
    ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
    for (const RarEntry& entry : archive.entries) {
        const std::string& data = entry.name == "copy" ? archive.entries[0].data : entry.data;
        EXPECT_TRUE(read_file(out / entry.name) == data) << entry.name;
    }
}

// A refusal while headers and blocks are still on their way to the file: the threads that
// write them must be stopped before anything they write into is freed.
TEST_F(ConcurrencyTest, ARefusalWhileBlocksAreInFlightStopsEveryThreadFirst) {
    RarArchive archive;
    for (int i = 0; i < 400; ++i)
        archive.entries.push_back(file_entry("f" + std::to_string(i), text_like(700, i)));
    archive.entries.push_back(file_entry("f0", "a duplicate name"));
    write_file(dir_ / "late.rar", write_rar5(archive));
    for (int round = 0; round < 10; ++round) {
        brenmoor_job* job = brenmoor_create((dir_ / "late.rar").c_str(), zip_.c_str(),
                                            kDefaultMaxBytes, kDefaultMaxEntries);
        brenmoor_set_threads(job, 4);
        EXPECT_EQ(brenmoor_run(job), 6);
        EXPECT_FALSE(fs::exists(zip_));
        brenmoor_destroy(job);
    }
}

// Setting the threads while the run starts and goes on takes effect before the run or not at
// all, and is no race with the run's own reading of it.
TEST_F(ConcurrencyTest, SettingTheThreadsDuringTheRunIsNoRace) {
    brenmoor_job* job = make_job();
    std::atomic<bool> running{true};
    std::atomic<int> calls{0};
    std::thread setter([&] {
        for (std::uint32_t n = 0; running; n = (n + 1) % 5) {
            brenmoor_set_threads(job, n);
            ++calls;
        }
    });
    while (calls < 1000)
        std::this_thread::yield();
    const int status = brenmoor_run(job);
    running = false;
    setter.join();
    EXPECT_EQ(status, 0) << brenmoor_error(job);
    EXPECT_EQ(zip_tree(zip_).size(), 8u);
    brenmoor_destroy(job);
}

TEST_F(ConcurrencyTest, CancelFromAnotherThreadBeforeTheRun) {
    brenmoor_job* job = make_job();
    std::thread canceller([&] { brenmoor_cancel(job); });
    canceller.join();
    EXPECT_EQ(brenmoor_run(job), 4);
    EXPECT_EQ(brenmoor_bytes(job), 0u);
    EXPECT_FALSE(fs::exists(zip_));
    brenmoor_destroy(job);
}

}  // namespace
}  // namespace brenmoor::testing
