// Saving the converted ZIP, on every system: the source RAR is refused under every name the
// system gives it, an existing destination is replaced in one step, and a folder is no name.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include <cwctype>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/zip_export.h"
#include "tests/platform/zip_export_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_data.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The names under which the system finds the source: its own path, and on Windows any letter
// case and either slash, everywhere a hard link, and on POSIX a symbolic link.
std::vector<fs::path> names_of(const fs::path& source, const fs::path& dir, const fs::path& out) {
    std::vector<fs::path> names{source, out / ".." / source.filename()};
#if defined(_WIN32)
    EXPECT_TRUE(::CreateHardLinkW((out / "hard.zip").c_str(), source.c_str(), nullptr));
    names.push_back(out / "hard.zip");
    std::wstring upper = source.filename().wstring();
    std::wstring lower = upper;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
    for (wchar_t& c : lower) c = static_cast<wchar_t>(::towlower(c));
    names.push_back(dir / upper);
    names.push_back(dir / lower);
    std::wstring slashes = dir.wstring() + L"/" + source.filename().wstring();
    names.push_back(fs::path(slashes));
    for (wchar_t& c : slashes) {
        if (c == L'/') c = L'\\';
    }
    names.push_back(fs::path(slashes));
#else
    fs::create_hard_link(source, out / "hard.zip");
    fs::create_symlink(source, out / "link.zip");
    names.push_back(out / "hard.zip");
    names.push_back(out / "link.zip");
    names.push_back(dir / "." / source.filename());
#endif
    return names;
}

TEST_F(ZipExportTest, RefusesTheSourceUnderEveryName) {
    for (const fs::path& destination : names_of(source_, dir_.path(), out_)) {
        SCOPED_TRACE(destination.string());
        EXPECT_EQ(refusal_code([&] { exportZipFile(destination, source_, result_); }),
                  "source_overwrite");
        EXPECT_EQ(read_file(source_), "the source RAR");
        EXPECT_TRUE(no_export_folder_left());
    }
}

// Saving from a volume of a set: every volume is the source, the one chosen or not, and a file
// named like a later volume that does not follow on from the set is not.
TEST_F(ZipExportTest, RefusesEveryVolumeOfTheSourcesSet) {
    const std::vector<fs::path> volumes{dir_ / "Film.part1.rar", dir_ / "Film.part2.rar",
                                        dir_ / "Film.part3.rar"};
    for (const fs::path& volume : volumes)
        write_file(volume, "a volume: " + volume.filename().string());
    write_file(dir_ / "Film.part5.rar", "not in the set: part4 is missing");
    for (const fs::path& volume : volumes) {
        for (const fs::path& name : names_of(volume, dir_.path(), out_)) {
            SCOPED_TRACE(volume.string() + " as " + name.string());
            EXPECT_EQ(refusal_code([&] { exportZipFile(name, volumes[1], result_); }),
                      "source_overwrite");
            EXPECT_EQ(read_file(volume), "a volume: " + volume.filename().string());
        }
        for (const char* link : {"hard.zip", "link.zip"}) fs::remove(out_ / link);
    }
    EXPECT_EQ(refusal_code([&] { exportZipFile(dir_ / "Film.part5.rar", volumes[1], result_); }),
              "accepted");
    EXPECT_TRUE(no_export_folder_left());
}

TEST_F(ZipExportTest, ReplacesAnExistingFileInOneStep) {
    write_file(out_ / "old.zip", "an older file");
    write_file(out_ / "new file.zip.txt", "a neighbour");
    EXPECT_EQ(refusal_code([&] { exportZipFile(out_ / "old.zip", source_, result_); }), "accepted");
    EXPECT_EQ(read_file(out_ / "old.zip"), "the converted ZIP");
    EXPECT_EQ(refusal_code([&] { exportZipFile(out_ / "Отчёт.zip", source_, result_); }),
              "accepted");
    EXPECT_EQ(read_file(out_ / "Отчёт.zip"), "the converted ZIP");
    EXPECT_EQ(read_file(out_ / "new file.zip.txt"), "a neighbour");
    EXPECT_EQ(read_file(result_), "the converted ZIP") << "the work file is copied, not moved";
    EXPECT_TRUE(no_export_folder_left());
}

TEST_F(ZipExportTest, AFolderIsNoFileName) {
    try {
        exportZipFile(out_, source_, result_);
        FAIL() << "accepted a folder";
    } catch (const fs::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("Выберите имя файла"), std::string::npos)
            << error.what();
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
        EXPECT_EQ(error.path1(), out_);
    }
    EXPECT_TRUE(fs::is_empty(out_));
}

// The copy is told piece by piece, up to the whole, and is the same bytes, across the pieces the
// system copies at once; empty too.
TEST_F(ZipExportTest, TheCopyIsToldAsItGoes) {
    for (const std::size_t size : {std::size_t(0), std::size_t(1), (std::size_t(40) << 20) + 7}) {
        SCOPED_TRACE(size);
        const std::string bytes = testing::random_bytes(size, 9);
        write_file(result_, bytes);
        std::vector<std::uint64_t> told;
        exportZipFile(out_ / "told.zip", source_, result_, {},
                      {[&told](std::uint64_t copied) { told.push_back(copied); }, {}});
        EXPECT_EQ(read_file(out_ / "told.zip"), bytes);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_EQ(told.empty() ? 0 : told.back(), size);
        EXPECT_EQ(told.empty(), size == 0);
        fs::remove(out_ / "told.zip");
    }
}

// A save stopped while it copies, or once it has copied all, leaves the destination as it was
// and no export folder; it is a stop, not a file-system error.
TEST_F(ZipExportTest, AStoppedSaveLeavesTheDestinationAsItWas) {
    write_file(result_, testing::random_bytes(std::size_t(3) << 20, 4));
    write_file(out_ / "keep.zip", "previous content");
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd);
        bool stop = false;
        const CopyWatch watch{[&](std::uint64_t copied) {
                                  stop = !atTheEnd || copied == (std::uint64_t(3) << 20);
                              },
                              [&] { return stop; }};
        EXPECT_THROW(exportZipFile(out_ / "keep.zip", source_, result_, {}, watch), CopyStopped);
        EXPECT_EQ(read_file(out_ / "keep.zip"), "previous content");
        EXPECT_TRUE(no_export_folder_left());
    }
}

}  // namespace
}  // namespace brenmoor::platform
