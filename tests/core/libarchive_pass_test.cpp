// Every entry libarchive returns must be the one the header walk read at its place. Here the
// walk reads one archive and libarchive another that differs only in a name, as when a reader
// and the walk name an entry differently: nothing of it may reach the ZIP.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/src/archive_handles.h"
#include "core/src/entry_writer.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/libarchive_pass.h"
#include "core/src/locale_scope.h"
#include "core/src/output_file.h"
#include "core/src/rar_header_index.h"
#include "core/src/rar_reader.h"
#include "core/src/zip_writer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;
using testing::file_entry;
using testing::RarArchive;

enum class Format { Rar4, Rar5 };

std::string build(Format format, const RarArchive& archive) {
    return format == Format::Rar4 ? testing::write_rar4(archive) : testing::write_rar5(archive);
}

class LibarchivePassTest : public ::testing::TestWithParam<Format> {
  protected:
    // Walks `walked`, lets libarchive read `read`, and copies what it returns.
    Failure refusal(const RarArchive& walked, const RarArchive& read) {
        testing::write_file(dir_ / "walked.rar", build(GetParam(), walked));
        testing::write_file(dir_ / "read.rar", build(GetParam(), read));
        Job job;
        job.input_path = dir_ / "walked.rar";
        job.output_path = dir_ / "out.zip";
        job.max_bytes = 1 << 20;
        job.max_entries = 100;
        LocaleScope locale;
        const RarHeaderIndex index = index_rar_headers(job);
        ArchiveReader reader = open_rar_reader({dir_ / "read.rar"});
        try {
            OutputFile output(job.output_path);
            ZipWriter zip(output.descriptor(), 1);
            EntryWriter entries(job, zip);
            copy_with_libarchive(job, index, reader.get(), entries);
        } catch (const Failure& failure) {
            return failure;
        }
        ADD_FAILURE() << "copied without a refusal";
        return Failure(RunStatus::Ok, "");
    }

    testing::TempDir dir_;
};

TEST_P(LibarchivePassTest, AnEntryTheWalkNamedOtherwiseIsRefused) {
    const RarArchive walked{{file_entry("first", "same"), file_entry("second", "data")}};
    const RarArchive read{{file_entry("first", "same"), file_entry("other!", "data")}};
    const Failure failure = refusal(walked, read);
    EXPECT_EQ(failure.code, static_cast<std::int32_t>(RunStatus::CorruptArchive));
    EXPECT_STREQ(failure.what(), "RAR entry does not match its header");
    EXPECT_FALSE(fs::exists(dir_ / "out.zip"));
}

INSTANTIATE_TEST_SUITE_P(Formats, LibarchivePassTest, ::testing::Values(Format::Rar4, Format::Rar5),
                         [](const auto& format) {
                             return format.param == Format::Rar4 ? "Rar4" : "Rar5";
                         });

}  // namespace
}  // namespace brenmoor::core
