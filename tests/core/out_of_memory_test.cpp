// Every allocation the run makes is failed once, in turn: each run must end with status 9 and
// the allocator's text, or succeed, and never leave a partial ZIP behind.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<long> countdown{-1};  // allocations left before the one that fails; -1: off

void* allocate(std::size_t size) {
    if (countdown.load() >= 0 && countdown.fetch_sub(1) == 0) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Each way through the core: libarchive, the second decoder, the retry after libarchive failed,
// RAR5 file copies, and those again into a protected ZIP, whose keys the compressing threads
// derive.
std::string archive_taking(int way) {
    const RarArchive plain{{directory_entry("d"), file_entry("d/a.txt", std::string(200000, 'a')),
                            file_entry("b.txt", "bee")}};
    RarEntry odd_time = file_entry("odd", "x");
    odd_time.rar4_extra_flags = 0x1000;  // no extended time stored: only the retry reads it
    RarEntry copy = file_entry("copy", "");
    copy.link = LinkKind::FileCopy;
    copy.link_target = "b.txt";
    copy.declared_size = 3;
    switch (way) {
        case 0:
            return write_rar5(plain);
        case 1: {
            RarArchive solid{{directory_entry("d"),
                              packed_entry("d/a.txt", std::string(200000, 'a')),
                              file_entry("b.txt", "bee")}};
            solid.rar4_main_flags = 0x0008;
            return write_rar4(solid);
        }
        case 2:
            return write_rar4(RarArchive{{file_entry("a", "alpha"), odd_time}});
        default:
            break;
    }
    RarArchive copies = plain;
    copies.entries.push_back(copy);
    return write_rar5(copies);
}

constexpr int kProtected = 4;

class OutOfMemory : public ::testing::TestWithParam<int> {};

TEST_P(OutOfMemory, AnyFailedAllocationEndsTheRunCleanly) {
    TempDir dir;
    write_file(dir / "in.rar", archive_taking(GetParam()));
    const fs::path zip = dir / "out.zip";
    const std::string bad_alloc_text = std::bad_alloc().what();

    int failures = 0;
    for (long nth = 0;; ++nth) {
        brenmoor_job* job = brenmoor_create((dir / "in.rar").c_str(), zip.c_str(), kDefaultMaxBytes,
                                            kDefaultMaxEntries);
        ASSERT_NE(job, nullptr);
        if (GetParam() == kProtected) {
            ASSERT_EQ(brenmoor_set_zip_password(job, "password"), 0);
        }
        countdown = nth;
        const int status = brenmoor_run(job);
        const bool injected = countdown.load() < 0;
        countdown = -1;
        const std::string error = brenmoor_error(job);
        brenmoor_destroy(job);
        if (!injected) {
            ASSERT_EQ(status, 0) << error;  // every allocation of the run has been failed once
            EXPECT_TRUE(fs::exists(zip));
            break;
        }
        ++failures;
        EXPECT_EQ(status, 9) << "allocation " << nth << ": " << error;
        EXPECT_EQ(error, bad_alloc_text) << "allocation " << nth;
        EXPECT_FALSE(fs::exists(zip)) << "allocation " << nth << " left a partial ZIP";
        fs::remove(zip);
    }
    EXPECT_GT(failures, 5);
}

std::string way_name(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"Libarchive", "SecondDecoder", "Retry", "FileCopies", "ProtectedZip"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Ways, OutOfMemory, ::testing::Range(0, kProtected + 1), way_name);

TEST(OutOfMemory, CreateGivesNullAndLeaksNothing) {
    // Long paths, so every copy allocates; LeakSanitizer checks that nothing is left behind.
    const std::string input = "/some/folder/" + std::string(300, 'i') + ".rar";
    const std::string output = "/other/folder/" + std::string(300, 'o') + ".zip";
    int failures = 0;
    for (long nth = 0;; ++nth) {
        countdown = nth;
        brenmoor_job* job = brenmoor_create(input.c_str(), output.c_str(), 1, 1);
        const bool injected = countdown.load() < 0;
        countdown = -1;
        if (!injected) {
            ASSERT_NE(job, nullptr);
            brenmoor_destroy(job);
            break;
        }
        ++failures;
        EXPECT_EQ(job, nullptr) << "allocation " << nth;
    }
    EXPECT_GE(failures, 3);
}

}  // namespace
}  // namespace brenmoor::testing
