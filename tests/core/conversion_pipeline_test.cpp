#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include <zlib.h>

#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/isolated_conversion.h"
#include "tests/support/process.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// RAR 1.5-4.x marked solid goes to the second decoder; the same archive unmarked to libarchive.
enum class Format { Rar4, Rar4Solid, Rar5 };

std::string build(Format format, RarArchive archive) {
    switch (format) {
        case Format::Rar4:
            return write_rar4(archive);
        case Format::Rar4Solid:
            archive.rar4_main_flags |= 0x0008;
            return write_rar4(archive);
        case Format::Rar5:
            break;
    }
    return write_rar5(archive);
}

class PipelineTest : public ::testing::TestWithParam<Format> {
  protected:
    // Writes the archive and converts it with the given limits.
    ConversionResult run(const RarArchive& archive, std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries) {
        write_file(input(), build(GetParam(), archive));
        return convert(input(), output(), max_bytes, max_entries);
    }
    fs::path input() const { return dir_ / "input.rar"; }
    fs::path output() const { return dir_ / "output.zip"; }

    TempDir dir_;
};

RarEntry with_perm(RarEntry e, std::uint32_t attributes) {
    e.attributes = attributes;
    return e;
}

RarEntry with_mtime(RarEntry e, std::uint32_t mtime) {
    e.mtime = mtime;
    return e;
}

const ZipItem* find_item(const std::vector<ZipItem>& items, const std::string& name) {
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const ZipItem& i) { return i.name == name; });
    return it == items.end() ? nullptr : &*it;
}

TEST_P(PipelineTest, CarriesNamesTreeContentPermissionsAndTimes) {
    const std::string big(300000, 'q');  // more than two copy buffers
    RarArchive archive;
    archive.entries = {
        with_mtime(with_perm(directory_entry("docs"), 040700), 1600000000),
        with_mtime(with_perm(file_entry("docs\\notes.txt", "first line\n"), 0100640), 1500000000),
        with_perm(file_entry("tool.sh", "#!/bin/sh\n"), 0104755),
        file_entry("Отчёт/данные.bin", big),
        file_entry("empty", ""),
    };
    const std::string before = build(GetParam(), archive);
    const ConversionResult result = run(archive);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 5u);
    EXPECT_EQ(result.bytes, 11u + 10u + big.size());
    EXPECT_EQ(read_file(input()), before) << "the source was written";

    const std::vector<ZipItem> items = read_zip(output());
    ASSERT_EQ(items.size(), 5u);
    const ZipItem* docs = find_item(items, "docs/");
    ASSERT_TRUE(docs);
    EXPECT_TRUE(docs->directory);
    EXPECT_EQ(docs->perm, 0755u);
    EXPECT_EQ(docs->mtime, 1600000000);
    const ZipItem* notes = find_item(items, "docs/notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->data, "first line\n");
    EXPECT_EQ(notes->perm, 0640u);
    EXPECT_EQ(notes->mtime, 1500000000);
    const ZipItem* tool = find_item(items, "tool.sh");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->perm, 0755u) << "only the permission bits are carried";
    const ZipItem* data = find_item(items, "Отчёт/данные.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data, big);
    const ZipItem* empty = find_item(items, "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->data, "");

    for (const ZipCentralEntry& e : read_central_directory(output())) {
        if (e.name.back() != '/') {
            EXPECT_EQ(e.method, 8) << e.name << " is not deflated";
        }
        if (e.name == "Отчёт/данные.bin") {
            EXPECT_TRUE(e.flags & 0x0800) << "no UTF-8 name flag";
        }
    }
}

TEST_P(PipelineTest, WindowsHostEntriesBecomeOrdinaryFilesAndDirectories) {
    RarEntry dir = directory_entry("Folder");
    dir.host = HostOs::Windows;
    RarEntry file = file_entry("Folder\\Read Only.txt", "windows text");
    file.host = HostOs::Windows;
    file.attributes = 0x21;  // archive + read-only
    const ConversionResult result = run(RarArchive{{dir, file}});
    ASSERT_EQ(result.status, 0) << result;
    const auto tree = zip_tree(output());
    EXPECT_EQ(tree, (std::map<std::string, std::string>{{"Folder/", ""},
                                                        {"Folder/Read Only.txt", "windows text"}}));
}

TEST_P(PipelineTest, UnzipAcceptsTheResult) {
    if (!have_program("unzip")) GTEST_SKIP() << "unzip is not installed";
    const ConversionResult result =
        run(RarArchive{{directory_entry("a"), file_entry("a/b.txt", std::string(5000, 'b')),
                        file_entry("ünï.txt", "x")}});
    ASSERT_EQ(result.status, 0) << result;
    const ProcessResult check = run_process({"unzip", "-t", output().string()});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_NE(check.output.find("No errors detected"), std::string::npos) << check.output;
}

TEST_P(PipelineTest, EmptyArchiveGivesAnEmptyZip) {
    const ConversionResult result = run(RarArchive{});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 0u);
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_TRUE(read_central_directory(output()).empty());
}

TEST_P(PipelineTest, DotDirectoriesAreSkippedButCounted) {
    const RarArchive archive{
        {directory_entry("."), directory_entry("./"), file_entry("./a.txt", "a")}};
    const ConversionResult ok = run(archive, kDefaultMaxBytes, 3);
    ASSERT_EQ(ok.status, 0) << ok;
    EXPECT_EQ(ok.entries, 1u);
    EXPECT_EQ(zip_tree(output()), (std::map<std::string, std::string>{{"a.txt", "a"}}));

    fs::remove(output());
    EXPECT_TRUE(
        refused_with(run(archive, kDefaultMaxBytes, 2), 8, "Too many archive entries", output()));
}

TEST_P(PipelineTest, EntryLimitIsExact) {
    RarArchive archive;
    for (int i = 0; i < 5; ++i)
        archive.entries.push_back(file_entry("f" + std::to_string(i), "x"));
    EXPECT_EQ(run(archive, kDefaultMaxBytes, 5).status, 0);
    fs::remove(output());
    archive.entries.push_back(file_entry("one-more", "x"));
    const ConversionResult result = run(archive, kDefaultMaxBytes, 5);
    EXPECT_TRUE(refused_with(result, 8, "Too many archive entries", output()));
    EXPECT_EQ(result.entries, 5u);
}

TEST_P(PipelineTest, DeclaredSizeLimitIsExactAndCheckedBeforeData) {
    const RarArchive archive{
        {file_entry("a", std::string(60, 'a')), file_entry("b", std::string(40, 'b'))}};
    EXPECT_EQ(run(archive, 100).status, 0);
    fs::remove(output());
    const ConversionResult result = run(archive, 99);
    EXPECT_TRUE(refused_with(result, 8, "Uncompressed archive exceeds the size limit", output()));
    EXPECT_EQ(result.bytes, 60u) << "data of the refused entry was read";
    EXPECT_EQ(result.entries, 1u);
}

TEST_P(PipelineTest, ProducedDataIsLimitedEvenWhenDeclaredSmall) {
    RarEntry liar = file_entry("liar", std::string(50, 'z'));
    liar.declared_size = 5;
    EXPECT_TRUE(refused_with(run(RarArchive{{liar}}, 20), 8, "Expanded data exceeds the size limit",
                             output()));
}

struct RefusalCase {
    const char* what;
    RarArchive archive;
    int status;
    const char* text;
};

RarEntry sized(RarEntry e, std::uint64_t declared) {
    e.declared_size = declared;
    return e;
}

RarEntry symlink_entry(const char* name, const char* target) {
    RarEntry e = file_entry(name, "");
    e.link = LinkKind::Symlink;
    e.link_target = target;
    return e;
}

RarEntry raw_name(std::string name) {
    RarEntry e = file_entry(std::move(name), "data");
    e.rar4_name = Rar4Name::RawBytes;
    return e;
}

const char kDuplicate[] = "Empty or duplicate archive entry";
const char kLinks[] = "Links and special files are not supported";

std::vector<RefusalCase> refusal_cases() {
    return {
        // Not adjacent: libarchive's RAR4 reader reports a repeated name as an untyped entry.
        {"directory then file of the same name",
         {{directory_entry("a"), file_entry("b", "y"), file_entry("a", "x")}},
         6,
         kDuplicate},
        {"file then directory of the same name",
         {{file_entry("a", "x"), directory_entry("a/")}},
         6,
         kDuplicate},
        {"names equal after normalising",
         {{file_entry("a/b", "1"), file_entry("a//b", "2")}},
         6,
         kDuplicate},
        {"file named only by dots", {{file_entry("./", "x")}}, 6, kDuplicate},
        {"parent traversal",
         {{file_entry("ok", "x"), file_entry("../evil", "x")}},
         6,
         "Parent traversal in entry path"},
        {"absolute name", {{file_entry("/etc/passwd", "x")}}, 6, "Absolute or empty entry path"},
        {"drive name", {{file_entry("C:\\boot.ini", "x")}}, 6, "Absolute or empty entry path"},
        {"invalid UTF-8 name",
         {{raw_name("\x80"
                    "bad")}},
         6,
         "Entry name is not valid UTF-8"},
        {"symlink", {{symlink_entry("link", "target")}}, 6, kLinks},
        {"fifo", {{with_perm(file_entry("fifo", ""), 010644)}}, 6, kLinks},
        {"no file type", {{with_perm(file_entry("odd", "x"), 0644)}}, 6, kLinks},
        {"data short of its declared size",
         {{sized(file_entry("short", "12345"), 9)}},
         7,
         "Truncated archive entry"},
        {"data past its declared size",
         {{sized(file_entry("long", "123456789"), 4)}},
         7,
         "Entry exceeds its declared size"},
        {"volume", {{file_entry("a", "x")}, true}, 10, nullptr},
        {"encrypted headers", {{file_entry("a", "x")}, false, true}, 5, nullptr},
    };
}

TEST_P(PipelineTest, RefusalsLeaveNothingBehind) {
    for (const RefusalCase& c : refusal_cases()) {
        SCOPED_TRACE(c.what);
        const char* text = c.text;
        if (text == nullptr) {
            const bool rar5 = GetParam() == Format::Rar5;
            text = c.status == 10 ? (rar5 ? "Multivolume RAR5 is not supported"
                                          : "Multivolume RAR is not supported")
                                  : (rar5 ? "Encrypted RAR5 headers" : "Encrypted RAR headers");
        }
        EXPECT_TRUE(refused_with(run(c.archive), c.status, text, output()));
    }
}

TEST_P(PipelineTest, CaseOnlyDifferencesAndLateParentDirectoriesConvert) {
    const ConversionResult result =
        run(RarArchive{{file_entry("README", "upper"), file_entry("readme", "lower"),
                        file_entry("d/f", "in d"), directory_entry("d")}});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(output()),
              (std::map<std::string, std::string>{
                  {"README", "upper"}, {"readme", "lower"}, {"d/f", "in d"}, {"d/", ""}}));
}

TEST_P(PipelineTest, TruncatedArchivesAreRefusedWithoutOutput) {
    const std::string full =
        build(GetParam(), RarArchive{{file_entry("a", std::string(1000, 'a')),
                                      file_entry("b", std::string(1000, 'b'))}});
    // Inside the first entry's data, inside the second header, inside the second entry's data.
    for (const std::size_t cut : {full.size() - 1500, full.size() - 1020, full.size() - 600}) {
        SCOPED_TRACE(cut);
        write_file(input(), full.substr(0, cut));
        const ConversionResult result = convert(input(), output());
        EXPECT_EQ(result.status, 7) << result;
        EXPECT_FALSE(fs::exists(output()));
    }
}

TEST(MissingEndBlock, Rar4WithoutEndBlockConverts) {
    TempDir dir;
    RarArchive archive{{file_entry("a", "alpha"), file_entry("b", "beta")}};
    archive.end_block = false;
    write_file(dir / "in.rar", write_rar4(archive));
    const ConversionResult result = convert(dir / "in.rar", dir / "out.zip");
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(dir / "out.zip"),
              (std::map<std::string, std::string>{{"a", "alpha"}, {"b", "beta"}}));
}

// libarchive drops a small last entry of such a file without a word; the core must not.
TEST(MissingEndBlock, Rar5CutAtAHeaderBoundaryIsRefused) {
    TempDir dir;
    RarArchive archive{{file_entry("a", "alpha"), file_entry("b", "beta")}};
    archive.end_block = false;
    const std::string bytes = write_rar5(archive);
    const std::string end_block = write_rar5(RarArchive{})
                                      .substr(write_rar5([] {
                                                  RarArchive no_end;
                                                  no_end.end_block = false;
                                                  return no_end;
                                              }())
                                                  .size());
    for (const std::string& input : {bytes, bytes + end_block.substr(0, 3)}) {
        write_file(dir / "in.rar", input);
        EXPECT_TRUE(refused_with(convert(dir / "in.rar", dir / "out.zip"), 7,
                                 "Truncated RAR5 archive", dir / "out.zip"));
    }
    write_file(dir / "in.rar", bytes + end_block);
    EXPECT_EQ(convert(dir / "in.rar", dir / "out.zip").status, 0);
}

// Reading data of anything but a regular file sends libarchive 3.6 into loops on damaged RAR5.
TEST_P(PipelineTest, DataOfDirectoriesIsNeverRead) {
    RarEntry dir = directory_entry("d");
    dir.data = "stray bytes after a directory header";
    const ConversionResult result = run(RarArchive{{dir, file_entry("d/f", "file")}});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.bytes, 4u);
    EXPECT_EQ(zip_tree(output()),
              (std::map<std::string, std::string>{{"d/", ""}, {"d/f", "file"}}));
}

// libarchive checks the CRC of compressed entries only; stored data must be checked too.
TEST_P(PipelineTest, DamagedStoredDataIsRefused) {
    const std::string data = "payload that will be damaged on disk";
    std::string bytes = build(GetParam(), RarArchive{{file_entry("a.txt", data)}});
    const std::size_t at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] = static_cast<char>(bytes[at + 3] ^ 0x20);
    write_file(input(), bytes);
    EXPECT_TRUE(refused_with(convert(input(), output()), 7, "File CRC error", output()));
}

INSTANTIATE_TEST_SUITE_P(Formats, PipelineTest,
                         ::testing::Values(Format::Rar4, Format::Rar4Solid, Format::Rar5),
                         [](const auto& p) {
                             switch (p.param) {
                                 case Format::Rar4:
                                     return "Rar4";
                                 case Format::Rar4Solid:
                                     return "Rar4Solid";
                                 case Format::Rar5:
                                     break;
                             }
                             return "Rar5";
                         });

std::size_t raw_deflate_size(const std::string& data, int level) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

TEST(ZipOptions, FileDataIsDeflatedAtLevelSix) {
    TempDir dir;
    const std::string text = text_like(400000, 5);
    write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("t.txt", text)}}));
    ASSERT_EQ(convert(dir / "in.rar", dir / "out.zip").status, 0);
    const auto entries = read_central_directory(dir / "out.zip");
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_NE(raw_deflate_size(text, 6), raw_deflate_size(text, 9))
        << "text does not tell levels apart";
    ASSERT_NE(raw_deflate_size(text, 6), raw_deflate_size(text, 1))
        << "text does not tell levels apart";
    EXPECT_EQ(entries[0].compressed_size, raw_deflate_size(text, 6));
}

// A ZIP that cannot be written completely (here: a file size limit) is a writer failure.
TEST(WriterFailure, IsAnIoFailureAndLeavesNoZip) {
    TempDir dir;
    const std::string noise = random_bytes(1 << 20, 9);
    write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("noise.bin", noise)}}));
    const IsolatedOutcome outcome =
        convert_isolated(dir / "in.rar", dir / "out.zip", std::chrono::seconds(60), 200000);
    ASSERT_TRUE(outcome.result) << "crashed or hung";
    EXPECT_EQ(outcome.result->status, 3) << *outcome.result;
    EXPECT_FALSE(outcome.result->error.empty());
    EXPECT_FALSE(fs::exists(dir / "out.zip"));
}

// ---- paths ----

class PathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(rar_, write_rar5(RarArchive{{file_entry("a.txt", "alpha")}}));
    }
    TempDir dir_;
    fs::path rar_ = dir_ / "in.rar";
    fs::path zip_ = dir_ / "out.zip";
};

TEST_F(PathTest, ExistingOutputIsLeftUntouched) {
    write_file(zip_, "precious");
    EXPECT_EQ(convert(rar_, zip_).error, "Output already exists; refusing to overwrite it");
    EXPECT_EQ(read_file(zip_), "precious");

    fs::remove(zip_);
    fs::create_directory(zip_);
    const ConversionResult result = convert(rar_, zip_);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.error, "Output already exists; refusing to overwrite it");
    EXPECT_TRUE(fs::is_directory(zip_));
    EXPECT_TRUE(fs::is_empty(zip_));
}

TEST_F(PathTest, DanglingSymlinkAtTheOutputIsNeverFollowed) {
    const fs::path target = dir_ / "elsewhere.zip";
    fs::create_symlink(target, zip_);
    const ConversionResult result = convert(rar_, zip_);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.error, "Cannot create a new output file: File exists");
    EXPECT_TRUE(fs::is_symlink(zip_));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(PathTest, InputMustBeARegularFile) {
    for (const fs::path& input : {dir_ / "missing.rar", dir_.path()}) {
        EXPECT_TRUE(
            refused_with(convert(input, zip_), 3, "Input must be a readable regular file", zip_))
            << input;
    }
}

TEST_F(PathTest, InputThroughASymlinkIsAccepted) {
    fs::create_symlink(rar_, dir_ / "link.rar");
    EXPECT_EQ(convert(dir_ / "link.rar", zip_).status, 0);
}

TEST_F(PathTest, OutputThatCannotBeCreatedIsReportedWithTheSystemText) {
    const fs::path zip = dir_ / "no-such-folder" / "out.zip";
    const ConversionResult result = convert(rar_, zip);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.error, "Cannot create a new output file: No such file or directory");
}

TEST_F(PathTest, FileSystemErrorsAreIoFailuresWithTheSystemText) {
    fs::create_symlink(dir_ / "loop", dir_ / "loop");
    const ConversionResult loop_input = convert(dir_ / "loop", zip_);
    EXPECT_EQ(loop_input.status, 3);
    EXPECT_NE(loop_input.error.find("Too many levels of symbolic links"), std::string::npos)
        << loop_input.error;

    const ConversionResult loop_output = convert(rar_, dir_ / "loop");
    EXPECT_EQ(loop_output.status, 3);
    EXPECT_NE(loop_output.error.find("Too many levels of symbolic links"), std::string::npos)
        << loop_output.error;

    const ConversionResult under_file = convert(rar_, rar_ / "out.zip");
    EXPECT_EQ(under_file.status, 3);
    EXPECT_EQ(under_file.error, "Cannot create a new output file: Not a directory");
}

TEST_F(PathTest, NonRarInputIsRefusedBeforeAnyOutput) {
    write_file(rar_, "just some text that is long enough\n");
    EXPECT_TRUE(refused_with(convert(rar_, zip_), 2, "Expected a RAR or RAR5 signature", zip_));
}

// ---- locale ----

TEST(ThreadLocale, NamesConvertUnderACLocaleAndTheLocaleIsRestored) {
    TempDir dir;
    write_file(dir / "good.rar", write_rar4(RarArchive{{file_entry("Ärger/日本.txt", "x")}}));
    write_file(dir / "bad.rar", write_rar4(RarArchive{{file_entry("../x", "x")}}));

    locale_t mine = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(mine, nullptr);
    const locale_t before = uselocale(mine);

    const ConversionResult ok = convert(dir / "good.rar", dir / "good.zip");
    EXPECT_EQ(ok.status, 0) << ok;
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), mine);
    EXPECT_EQ(zip_tree(dir / "good.zip").count("Ärger/日本.txt"), 1u);

    const ConversionResult bad = convert(dir / "bad.rar", dir / "bad.zip");
    EXPECT_EQ(bad.status, 6) << bad;
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), mine);

    uselocale(before);
    freelocale(mine);
}

}  // namespace
}  // namespace brenmoor::testing
