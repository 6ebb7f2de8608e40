// The fixture writer must produce archives an independent reader accepts, or every other
// test here would be testing against a private dialect.

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/rar29_packer.h"
#include "tests/support/rar5_packer.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace brenmoor::testing {
namespace {

RarArchive sample_archive() {
    RarArchive archive;
    archive.entries.push_back(directory_entry("docs"));
    archive.entries.push_back(file_entry("docs/readme.txt", "hello from the fixture writer\n"));
    archive.entries.push_back(file_entry("Привет.txt", "unicode name"));
    // Stored with a backslash and a Windows host. The listing check looks for file.bin alone, so
    // it holds whichever separator the reader prints.
    RarEntry windows = file_entry("win\\file.bin", std::string(1000, '\x7F'));
    windows.host = HostOs::Windows;
    archive.entries.push_back(windows);
    return archive;
}

// The parameter picks the writer, true for RAR5 and false for RAR4. Both write the same sample, so
// one set of expectations serves the two formats.
class RarWriterTest : public ::testing::TestWithParam<bool> {};

TEST_P(RarWriterTest, BsdtarListsAndExtractsWhatWasWritten) {
    BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
    const bool rar5 = GetParam();
    TempDir dir;
    const auto rar = dir / "sample.rar";
    write_file(rar, rar5 ? write_rar5(sample_archive()) : write_rar4(sample_archive()));

    const ProcessResult list = run_process({"bsdtar", "-tvf", rar.string()});
    ASSERT_EQ(list.exit_code, 0) << list.output;
    EXPECT_NE(list.output.find("docs/readme.txt"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("Привет.txt"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("file.bin"), std::string::npos) << list.output;

    const auto out = dir / "out";
    // bsdtar changes into the -C directory before it extracts, so the directory must exist by
    // then.
    std::filesystem::create_directory(out);
    const ProcessResult extract = run_process({"bsdtar", "-xf", rar.string(), "-C", out.string()});
    ASSERT_EQ(extract.exit_code, 0) << extract.output;
    EXPECT_EQ(read_file(out / "docs/readme.txt"), "hello from the fixture writer\n");
    EXPECT_EQ(read_file(out / "Привет.txt"), "unicode name");
}

INSTANTIATE_TEST_SUITE_P(Formats, RarWriterTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Rar5" : "Rar4"; });

// The packer's output must be RAR 2.9 data for other readers too: bsdtar (libarchive) for
// files on their own, unar (an independent decoder) for a solid stream that copies across
// files, far back and at every length.
TEST(Rar29Packer, IndependentReadersUnpackWhatWasPacked) {
    const std::string text = text_like(300000, 3);
    // The order matters for the solid stream: the fourth file starts 300000 + 70000 + 20000 =
    // 390000 bytes in and repeats the text from offset 1000, so copying it means reaching back
    // 389000 bytes, across two other files. The empty file must keep its place in the stream
    // without upsetting the one after it.
    const std::string files[] = {text,
                                 random_bytes(70000, 4),
                                 std::string(20000, 'a'),
                                 text.substr(1000, 90000) + random_bytes(100, 5),
                                 "",
                                 "x"};
    TempDir dir;
    RarArchive single;
    for (std::size_t i = 0; i < std::size(files); ++i) {
        // Packed on its own here, while the solid loop below passes packed[i], the file's share of
        // one common stream. The single/ and solid/ prefixes keep the two results apart in the
        // shared output directory.
        single.entries.push_back(packed_entry("single/" + std::to_string(i), files[i]));
    }
    const std::vector<std::string> stream(std::begin(files), std::end(files));
    const std::vector<std::string> packed = pack_rar29_solid(stream);
    RarArchive solid;
    solid.rar4_main_flags = 0x0008;
    for (std::size_t i = 0; i < std::size(files); ++i) {
        RarEntry e = packed_entry("solid/" + std::to_string(i), files[i], packed[i]);
        // The first file starts the stream and carries no flag; the later ones continue from the
        // data before them and must say so in their headers.
        if (i > 0) e.rar4_extra_flags = 0x0010;
        solid.entries.push_back(e);
    }
    // A reader would accept poorly packed data just as well, so the size is checked apart: 300000
    // bytes of text must come out below 150000.
    ASSERT_LT(packed[0].size(), text.size() / 2) << "text is not compressed";

    write_file(dir / "single.rar", write_rar4(single));
    write_file(dir / "solid.rar", write_rar4(solid));
    const auto out = dir / "out";
    std::filesystem::create_directory(out);
    if (have_program("bsdtar")) {
        const ProcessResult r =
            run_process({"bsdtar", "-xf", (dir / "single.rar").string(), "-C", out.string()});
        ASSERT_EQ(r.exit_code, 0) << r.output;
    }
    if (have_program("unar")) {
        const ProcessResult r = run_process(
            {"unar", "-q", "-no-directory", "-o", out.string(), (dir / "solid.rar").string()});
        ASSERT_EQ(r.exit_code, 0) << r.output;
    }
    for (std::size_t i = 0; i < std::size(files); ++i) {
        for (const char* kind : {"single", "solid"}) {
            const auto path = out / kind / std::to_string(i);
            // Looks for the reader's directory, not for the single file, so a file that a reader
            // failed to write is not skipped but reaches the comparison.
            if (!std::filesystem::exists(out / kind)) continue;  // that reader is missing
            EXPECT_EQ(read_file(path), files[i]) << path;
        }
    }
}

// The RAR5 packer's output must decode in other readers: bsdtar and unar, each through a solid
// archive, over repeats, text, incompressible data in more than one block, and a single byte.
TEST(Rar5Packer, IndependentReadersUnpackWhatWasPacked) {
    std::string repeats;
    // 3 * 4097 + 9 = 12300 bytes with a period of four, so all that follows the first abcd can be
    // copied from four bytes back.
    for (int i = 0; i < 3 * 4097 + 9; ++i)
        repeats.push_back("abcd"[i % 4]);
    // The fourth file holds 4101 = 4 + 4097 bytes of the pattern and then a z that breaks it:
    // after the first abcd, a repeat of exactly 4097 bytes is left.
    const std::string files[] = {repeats, text_like(50000, 6), random_bytes(100000, 7),
                                 repeats.substr(0, 4101) + "z", "x"};
    // Unlike the solid RAR 2.9 stream above, files are handed to the packer one at a time, and i >
    // 0 tells it whether another file comes before this one in the archive.
    RarArchive solid;
    solid.rar5_archive_flags = 0x0004;  // solid
    for (std::size_t i = 0; i < std::size(files); ++i)
        solid.entries.push_back(packed_rar5_entry(std::to_string(i), files[i], i > 0));
    // 600 is less than a twentieth of the 12300 bytes, which coding the four letters one by one
    // would not reach.
    ASSERT_LT(solid.entries[0].data.size(), 600u) << "repeats are not compressed";
    TempDir dir;
    write_file(dir / "solid.rar", write_rar5(solid));
    for (const char* reader : {"bsdtar", "unar"}) {
        SCOPED_TRACE(reader);
        BRENMOOR_REQUIRE(have_program(reader), reader);
        const auto out = dir / reader;
        // Each reader extracts into its own directory, so files left by bsdtar cannot stand in for
        // any that unar failed to write.
        std::filesystem::create_directory(out);
        const std::string rar = (dir / "solid.rar").string();
        // The archive has several files at its top level, which unar would otherwise wrap in a
        // directory of its own; -no-directory keeps them where the comparison looks.
        const ProcessResult r =
            std::string(reader) == "bsdtar"
                ? run_process({"bsdtar", "-xf", rar, "-C", out.string()})
                : run_process({"unar", "-q", "-no-directory", "-o", out.string(), rar});
        ASSERT_EQ(r.exit_code, 0) << r.output;
        for (std::size_t i = 0; i < std::size(files); ++i)
            EXPECT_EQ(read_file(out / std::to_string(i)), files[i]) << i;
    }
}

}  // namespace
}  // namespace brenmoor::testing
