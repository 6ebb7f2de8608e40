/*
 * Drives the C interface of a job that turns a RAR file into a ZIP, mostly through the handle's
 * whole life: create, optional passwords or a cancel, one run, then reading the error text and
 * counters before destroy. Archives are built in a temporary folder, so each test owns its input
 * and output. The tests pin down what the handle remembers between calls: the copied paths, the
 * passwords until the run returns, an early cancel, and the first run's result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/include/brenmoor_core.h"
#include "core/src/job.h"
#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Each row spoils exactly one argument and keeps the others acceptable, so a null return can be
// traced to that argument. A new row should do the same; `what` is printed when the row fails.
struct CreateCase {
    const char* what;
    const char* input;
    const char* output;
    std::uint64_t max_bytes;
    std::uint64_t max_entries;
};

class CreateRefusalTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateRefusalTest, ReturnsNull) {
    const CreateCase& c = GetParam();
    EXPECT_EQ(brenmoor_create(c.input, c.output, c.max_bytes, c.max_entries), nullptr) << c.what;
}

// The last two rows are non-empty paths that are not valid UTF-8. C3 opens a two-byte sequence,
// but "(" (28 hex) is no continuation byte; ED A0 80 would encode the surrogate U+D800, which
// UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateRefusalTest,
    ::testing::Values(CreateCase{"null input", nullptr, "out.zip", 1, 1},
                      CreateCase{"null output", "in.rar", nullptr, 1, 1},
                      CreateCase{"empty input", "", "out.zip", 1, 1},
                      CreateCase{"empty output", "in.rar", "", 1, 1},
                      CreateCase{"zero byte limit", "in.rar", "out.zip", 0, 1},
                      CreateCase{"zero entry limit", "in.rar", "out.zip", 1, 0},
                      CreateCase{"ill-formed input", "in\xC3(.rar", "out.zip", 1, 1},
                      CreateCase{"ill-formed output", "in.rar", "out\xED\xA0\x80.zip", 1, 1}));

TEST(JobInterface, NullHandleIsHarmless) {
    EXPECT_EQ(brenmoor_run(nullptr), 1);
    EXPECT_STREQ(brenmoor_error(nullptr), "Invalid job");
    EXPECT_EQ(brenmoor_bytes(nullptr), 0u);
    EXPECT_EQ(brenmoor_entries(nullptr), 0u);
    brenmoor_cancel(nullptr);
    brenmoor_destroy(nullptr);
}

// A password is taken before the run only, as valid UTF-8 of a bounded length.
TEST(JobInterface, PasswordsAreTakenBeforeTheRunOnly) {
    using Setter = int32_t (*)(brenmoor_job*, const char*);
    // Both setters must follow the same rules, so they share one body. Each gets a fresh job,
    // because the run at the end of the body closes the job to further passwords.
    for (const Setter set : {Setter{brenmoor_set_password}, Setter{brenmoor_set_zip_password}}) {
        EXPECT_EQ(set(nullptr, "secret"), BRENMOOR_INVALID_JOB);
        TempDir dir;
        write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("a.txt", "alpha")}}));
        brenmoor_job* job = brenmoor_create((dir / "in.rar").c_str(), (dir / "out.zip").c_str(),
                                            kDefaultMaxBytes, kDefaultMaxEntries);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(set(job, "пароль"), BRENMOOR_OK);
        EXPECT_EQ(set(job, nullptr), BRENMOOR_OK);
        EXPECT_EQ(set(job, ""), BRENMOOR_OK);
        EXPECT_EQ(set(job, "bad\xC3("), BRENMOOR_INVALID_JOB);
        // The limit is inclusive: exactly BRENMOOR_MAX_PASSWORD bytes pass and one more is
        // refused. This is also the last password accepted before the run, which must still
        // succeed although the archive itself is not encrypted.
        EXPECT_EQ(set(job, std::string(BRENMOOR_MAX_PASSWORD, 'p').c_str()), BRENMOOR_OK);
        EXPECT_EQ(set(job, std::string(BRENMOOR_MAX_PASSWORD + 1, 'p').c_str()),
                  BRENMOOR_INVALID_JOB);
        EXPECT_EQ(brenmoor_names_hidden(job), 0);
        EXPECT_EQ(brenmoor_run(job), BRENMOOR_OK) << brenmoor_error(job);
        EXPECT_EQ(set(job, "late"), BRENMOOR_INVALID_JOB);
        brenmoor_destroy(job);
    }
    EXPECT_EQ(brenmoor_names_hidden(nullptr), 0);
}

// The job's copies of the passwords are wiped as the run returns, however it ended, not only
// when the job is destroyed.
TEST(JobInterface, RunWipesItsPasswordsAsItReturns) {
    struct Case {
        const char* what;
        const char* password;
        int status;
    };
    for (const Case& c : {Case{"opened", "пароль", BRENMOOR_OK},
                          Case{"wrong password", "другой", BRENMOOR_WRONG_PASSWORD}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir / "in.rar",
                   write_rar5(with_password({secret_file("a.txt", "alpha")}, "пароль")));
        brenmoor_job* job = brenmoor_create((dir / "in.rar").c_str(), (dir / "out.zip").c_str(),
                                            kDefaultMaxBytes, kDefaultMaxEntries);
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(brenmoor_set_password(job, c.password), BRENMOOR_OK);
        ASSERT_EQ(brenmoor_set_zip_password(job, "ключ от ZIP"), BRENMOOR_OK);
        // Refers to the job's own record, not a copy, so the checks after the run see what the run
        // did to its fields. It must not be used once the job is destroyed.
        const core::Job& record = *job;
        // Without these two checks the ones after the run would also pass if the setters had
        // stored nothing.
        ASSERT_FALSE(record.rar_password.empty());
        ASSERT_FALSE(record.zip_password.empty());
        EXPECT_EQ(brenmoor_run(job), c.status) << brenmoor_error(job);
        EXPECT_TRUE(record.rar_password.empty());
        EXPECT_TRUE(record.zip_password.empty());
        brenmoor_destroy(job);
    }
}

TEST(JobInterface, CreateTouchesNoFileAndStartsEmpty) {
    TempDir dir;
    // Neither the input nor the output's folder exists, yet creation must succeed: missing files
    // are left for the run to report. The empty folder checked below shows that creation made
    // nothing on disk either.
    const fs::path output = dir / "missing-folder" / "out.zip";
    brenmoor_job* job = brenmoor_create("/no/such/input.rar", output.c_str(), 1, 1);
    ASSERT_NE(job, nullptr);
    EXPECT_STREQ(brenmoor_error(job), "");
    EXPECT_EQ(brenmoor_bytes(job), 0u);
    EXPECT_EQ(brenmoor_entries(job), 0u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    brenmoor_destroy(job);
}

TEST(JobInterface, SecondRunIsRefusedAndKeepsTheFirstResult) {
    TempDir dir;
    RarArchive archive;
    archive.entries = {file_entry("a.txt", "alpha"), file_entry("a.txt", "again")};
    write_file(dir / "in.rar", write_rar5(archive));
    brenmoor_job* job = brenmoor_create((dir / "in.rar").c_str(), (dir / "out.zip").c_str(),
                                        kDefaultMaxBytes, kDefaultMaxEntries);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(brenmoor_run(job), 6);
    EXPECT_STREQ(brenmoor_error(job), "Empty or duplicate archive entry");
    // The first "a.txt" was counted with the 5 bytes of "alpha". The second is refused by its name
    // before its own 5 bytes are added, so the counters stay at 1 and 5, not 2 and 10.
    EXPECT_EQ(brenmoor_entries(job), 1u);
    EXPECT_EQ(brenmoor_bytes(job), 5u);

    EXPECT_EQ(brenmoor_run(job), 1);
    // Only the return value tells of the refused second run. The error text and the counters still
    // describe the first, so a caller can't use them to explain the 1.
    EXPECT_STREQ(brenmoor_error(job), "Empty or duplicate archive entry");
    EXPECT_EQ(brenmoor_entries(job), 1u);
    EXPECT_EQ(brenmoor_bytes(job), 5u);
    brenmoor_destroy(job);
}

TEST(JobInterface, CancelBeforeRunStopsBeforeAnyFileIsLookedAt) {
    TempDir dir;
    write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("a.txt", "alpha")}}));
    const fs::path output = dir / "out.zip";
    brenmoor_job* job = brenmoor_create((dir / "in.rar").c_str(), output.c_str(), kDefaultMaxBytes,
                                        kDefaultMaxEntries);
    ASSERT_NE(job, nullptr);
    brenmoor_cancel(job);
    brenmoor_cancel(job);
    // The braces matter: initializers in a braced list are evaluated left to right, so the run has
    // ended before its error text and counters are read. As arguments of an ordinary function call
    // their order would not be fixed.
    ConversionResult result{brenmoor_run(job), brenmoor_error(job), brenmoor_bytes(job),
                            brenmoor_entries(job)};
    EXPECT_TRUE(refused_with(result, 4, "Conversion cancelled", output));
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_EQ(result.entries, 0u);
    brenmoor_cancel(job);  // after the run: no effect, no crash
    brenmoor_destroy(job);
}

TEST(JobInterface, CancelAfterRunChangesNothing) {
    TempDir dir;
    write_file(dir / "in.rar", write_rar4(RarArchive{{file_entry("a.txt", "alpha")}}));
    brenmoor_job* job = brenmoor_create((dir / "in.rar").c_str(), (dir / "out.zip").c_str(),
                                        kDefaultMaxBytes, kDefaultMaxEntries);
    ASSERT_EQ(brenmoor_run(job), 0);
    brenmoor_cancel(job);
    EXPECT_STREQ(brenmoor_error(job), "");
    EXPECT_EQ(brenmoor_entries(job), 1u);
    EXPECT_TRUE(fs::exists(dir / "out.zip"));
    brenmoor_destroy(job);
}

TEST(JobInterface, PathsAreCopiedAtCreation) {
    TempDir dir;
    write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("a.txt", "alpha")}}));
    std::string input = (dir / "in.rar").string();
    std::string output = (dir / "out.zip").string();
    brenmoor_job* job = brenmoor_create(input.c_str(), output.c_str(), kDefaultMaxBytes, 10);
    // Overwrites the caller's strings at the same length, so no larger buffer is needed and the
    // old characters are replaced. A job that had kept the pointers would now look for a path made
    // of "x" and fail.
    input.assign(input.size(), 'x');
    output.assign(output.size(), 'y');
    EXPECT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
    EXPECT_TRUE(fs::exists(dir / "out.zip"));
    brenmoor_destroy(job);
}

}  // namespace
}  // namespace brenmoor::testing
