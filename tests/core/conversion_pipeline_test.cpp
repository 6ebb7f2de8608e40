/*
 * Builds RAR archives from descriptions, converts them to ZIP and checks the status, the error
 * text, the counters and what is left on disk. The pipeline tests run once for each of three
 * formats: an archive is turned into bytes, written to a scratch file, converted, and the ZIP is
 * read back and compared. The set-up tests take their cases from a table and drive a job step by
 * step, so that a cancel can fall between creating and running it. The rest cover a missing end
 * block, the deflate level, a failing writer and the thread's locale. A run needs a free output
 * path, so a test that converts again after a success has to remove the ZIP or name another.
 */
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <zlib.h>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/conversion_expectations.h"
#include "tests/support/isolated_conversion.h"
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

// RAR 1.5-4.x marked solid goes to the second decoder; the same archive unmarked to libarchive.
enum class Format { Rar4, Rar4Solid, Rar5 };

// The archive comes by value, so the solid flag set for Rar4Solid stays in this copy. The caller
// can build the same description again in another format, or compare it with what it passed in.
std::string build(Format format, RarArchive archive) {
    switch (format) {
        case Format::Rar4:
            return write_rar4(archive);
        case Format::Rar4Solid:
            archive.rar4_main_flags |= 0x0008;
            return write_rar4(archive);
        // Leaves the switch for the RAR5 return below it. With no default label, a compiler that
        // warns about unhandled enumerators can point here when a format is added.
        case Format::Rar5:
            break;
    }
    return write_rar5(archive);
}

// The parameter decides only how the archive is encoded, so one test body states what must hold
// for all three formats. The tests that damage or cut the bytes skip run, write rar_ themselves
// and call convert.
class PipelineTest : public ::testing::TestWithParam<Format>, protected ScratchConversion {
  protected:
    // Writes the archive in the row's format and converts it with the given limits.
    ConversionResult run(const RarArchive& archive, std::uint64_t max_bytes = kDefaultMaxBytes,
                         std::uint64_t max_entries = kDefaultMaxEntries) {
        // The qualified name is needed because this class's run hides the base's, which takes the
        // finished bytes instead of a description.
        return ScratchConversion::run(build(GetParam(), archive), max_bytes, max_entries);
    }
};

// Takes the whole mode word, file type included: 0100640 is a regular file, 040700 a directory and
// 010644 a fifo. A plain 0644 has no type bits at all, which the refusal table uses as a case of
// its own.
RarEntry with_perm(RarEntry e, std::uint32_t attributes) {
    e.attributes = attributes;
    return e;
}

RarEntry with_mtime(RarEntry e, std::uint32_t mtime) {
    e.mtime = mtime;
    return e;
}

// Returns the first item of that name, or null when there is none, so callers assert on the
// pointer before they use it. It points into the vector and is valid only while that stays alive
// and unchanged.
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
    // Built a second time just for comparison: the archive is the one run writes, so these must
    // also be the bytes in rar_ after the conversion. This relies on build giving the same bytes
    // for the same description.
    const std::string before = build(GetParam(), archive);
    const ConversionResult result = run(archive);
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 5u);
    // Only file data counts: 11 bytes of notes, 10 of the script and 300000 of the big file make
    // 300021. The directory and the empty file add nothing, though both are among the 5 entries.
    EXPECT_EQ(result.bytes, 11u + 10u + big.size());
    EXPECT_EQ(read_file(rar_), before) << "the source was written";

    const std::vector<ZipItem> items = read_zip(zip_);
    ASSERT_EQ(items.size(), 5u);
    const ZipItem* docs = find_item(items, "docs/");
    ASSERT_TRUE(docs);
    EXPECT_TRUE(docs->directory);
    // The directory went in as 0700 and is expected as 0755, so its own permissions are not
    // carried over. The file below keeps its 0640.
    EXPECT_EQ(docs->perm, 0755u);
    EXPECT_EQ(docs->mtime, 1600000000);
    const ZipItem* notes = find_item(items, "docs/notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->data, "first line\n");
    EXPECT_EQ(notes->perm, 0640u);
    EXPECT_EQ(notes->mtime, 1500000000);
    const ZipItem* tool = find_item(items, "tool.sh");
    ASSERT_TRUE(tool);
    // The mode went in as 0104755; the set-user-ID bit, 04000, must be gone from the result.
    EXPECT_EQ(tool->perm, 0755u) << "only the permission bits are carried";
    const ZipItem* data = find_item(items, "Отчёт/данные.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data, big);
    const ZipItem* empty = find_item(items, "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->data, "");

    for (const ZipCentralEntry& e : read_central_directory(zip_)) {
        // A trailing slash marks a directory, which is exempt. Every file must use method 8,
        // deflate, and that includes the empty one.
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
    // With a Windows host these are DOS attribute bits, 0x20 and 0x01, and hold no Unix file type.
    // The entry must still come out as a regular file and not be refused like the "no file type"
    // row, whose mode lacks one too.
    file.attributes = 0x21;  // archive + read-only
    const ConversionResult result = run(RarArchive{{dir, file}});
    ASSERT_EQ(result.status, 0) << result;
    const auto tree = zip_tree(zip_);
    EXPECT_EQ(tree, (std::map<std::string, std::string>{{"Folder/", ""},
                                                        {"Folder/Read Only.txt", "windows text"}}));
}

TEST_P(PipelineTest, UnzipAcceptsTheResult) {
    BRENMOOR_REQUIRE(have_program("unzip"), "unzip");
    const ConversionResult result =
        run(RarArchive{{directory_entry("a"), file_entry("a/b.txt", std::string(5000, 'b')),
                        file_entry("ünï.txt", "x")}});
    ASSERT_EQ(result.status, 0) << result;
    // With -t unzip extracts each member in memory and compares its CRC, so a reader independent
    // of the test helpers judges both the structure and the data.
    const ProcessResult check = run_process({"unzip", "-t", zip_.string()});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_NE(check.output.find("No errors detected"), std::string::npos) << check.output;
}

TEST_P(PipelineTest, EmptyArchiveGivesAnEmptyZip) {
    const ConversionResult result = run(RarArchive{});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.entries, 0u);
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_TRUE(read_central_directory(zip_).empty());
}

TEST_P(PipelineTest, DotDirectoriesAreSkippedButCounted) {
    const RarArchive archive{
        {directory_entry("."), directory_entry("./"), file_entry("./a.txt", "a")}};
    // The limit counts headers read, not entries written. The two dot directories and the file
    // need a limit of 3, although the ZIP holds a single entry; with a limit of 2 the file is one
    // too many.
    const ConversionResult ok = run(archive, kDefaultMaxBytes, 3);
    ASSERT_EQ(ok.status, 0) << ok;
    EXPECT_EQ(ok.entries, 1u);
    EXPECT_EQ(zip_tree(zip_), (std::map<std::string, std::string>{{"a.txt", "a"}}));

    // The first run left its ZIP here. An existing output is refused with status 3 before the
    // archive is looked at, which would hide the refusal this test is after.
    fs::remove(zip_);
    EXPECT_TRUE(
        refused_with(run(archive, kDefaultMaxBytes, 2), 8, "Too many archive entries", zip_));
}

TEST_P(PipelineTest, EntryLimitIsExact) {
    RarArchive archive;
    for (int i = 0; i < 5; ++i)
        archive.entries.push_back(file_entry("f" + std::to_string(i), "x"));
    EXPECT_EQ(run(archive, kDefaultMaxBytes, 5).status, 0);
    fs::remove(zip_);
    archive.entries.push_back(file_entry("one-more", "x"));
    const ConversionResult result = run(archive, kDefaultMaxBytes, 5);
    EXPECT_TRUE(refused_with(result, 8, "Too many archive entries", zip_));
    // The sixth entry is refused before it counts, so the counter stays at the five that went
    // through.
    EXPECT_EQ(result.entries, 5u);
}

TEST_P(PipelineTest, DeclaredSizeLimitIsExactAndCheckedBeforeData) {
    // The declared sizes add up to 60 + 40 = 100. A limit of 100 lets both in; with 99 the first
    // entry passes and is converted, and the second is refused on its header alone, which leaves
    // the counters at 60 bytes and 1 entry.
    const RarArchive archive{
        {file_entry("a", std::string(60, 'a')), file_entry("b", std::string(40, 'b'))}};
    EXPECT_EQ(run(archive, 100).status, 0);
    fs::remove(zip_);
    const ConversionResult result = run(archive, 99);
    EXPECT_TRUE(refused_with(result, 8, "Uncompressed archive exceeds the size limit", zip_));
    EXPECT_EQ(result.bytes, 60u) << "data of the refused entry was read";
    EXPECT_EQ(result.entries, 1u);
}

TEST_P(PipelineTest, ProducedDataIsLimitedEvenWhenDeclaredSmall) {
    RarEntry liar = file_entry("liar", std::string(50, 'z'));
    // The declared 5 bytes pass the limit of 20, so only a count of the bytes really produced can
    // stop the 50 that follow. The status must be 8 for the limit; under the default limit, data
    // past its declared size ends with 7 instead, as the refusal table shows.
    liar.declared_size = 5;
    EXPECT_TRUE(
        refused_with(run(RarArchive{{liar}}, 20), 8, "Expanded data exceeds the size limit", zip_));
}

// One archive that must be refused, with the status and text expected in every format. A null text
// means the wording depends on the format and is chosen by the test that walks the table.
struct RefusalCase {
    const char* what;
    RarArchive archive;
    int status;
    const char* text;
    // Where it matters, the entries and bytes converted before the refusal: it comes when the
    // conversion reaches the entry, not before.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> reached = std::nullopt;
};

// Makes the header disagree with the data in either direction: 9 declared for 5 stored bytes must
// read as truncated, 4 declared for 9 as exceeding the declared size.
RarEntry sized(RarEntry e, std::uint64_t declared) {
    e.declared_size = declared;
    return e;
}

RarEntry raw_name(std::string name) {
    RarEntry e = file_entry(std::move(name), "data");
    e.rar4_name = Rar4Name::RawBytes;
    return e;
}

// Also the text for a name with nothing left after normalising. A file called "./" is refused with
// it, while a directory of that name is merely skipped.
const char kDuplicate[] = "Empty or duplicate archive entry";
const char kLinks[] = "Links and special files are not supported";

// Announces a following volume that is never written to the scratch folder. The expected text
// names in.r00, a name derived from in.rar.
RarArchive volume_saying_more() {
    RarArchive archive{{file_entry("a", "x")}};
    archive.volume = true;
    archive.more_volumes = true;
    return archive;
}

// The statuses group the rows: 6 for names and file types, 7 for data that does not match its
// header, 5 for encryption and 10 for a missing volume. The invalid name is split into two
// literals because a hex escape takes in every hex digit after it, and b, a and d are all hex
// digits.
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
        {"encrypted entry",
         {{file_entry("plain", "in the clear"), encrypted(file_entry("b", "y"))}},
         5,
         "Archive contains encrypted entries",
         std::pair<std::uint64_t, std::uint64_t>{1, 12}},
        {"a volume whose next volume is missing", volume_saying_more(), 10,
         "Volume in.r00 is missing"},
        {"encrypted headers", {{file_entry("a", "x")}, false, true}, 5, nullptr},
    };
}

TEST_P(PipelineTest, RefusalsLeaveNothingBehind) {
    for (const RefusalCase& c : refusal_cases()) {
        SCOPED_TRACE(c.what);
        const char* text = c.text;
        // Only the encrypted-headers row has no text, since the message names the format. Both
        // RAR4 variants share one wording.
        if (text == nullptr) {
            const bool rar5 = GetParam() == Format::Rar5;
            text = rar5 ? "Encrypted RAR5 headers" : "Encrypted RAR headers";
        }
        const ConversionResult result = run(c.archive);
        EXPECT_TRUE(refused_with(result, c.status, text, zip_));
        // Checked only for the row that sets it: the plain entry, "in the clear", is converted
        // first, so the refusal of the encrypted one finds 1 entry and 12 bytes.
        if (c.reached) {
            EXPECT_EQ(result.entries, c.reached->first);
            EXPECT_EQ(result.bytes, c.reached->second);
        }
    }
}

TEST_P(PipelineTest, CaseOnlyDifferencesAndLateParentDirectoriesConvert) {
    // Names are compared with case, so README and readme may stand side by side. Writing d/f does
    // not claim the name d either: the directory's own entry can follow its contents without being
    // taken for a duplicate.
    const ConversionResult result =
        run(RarArchive{{file_entry("README", "upper"), file_entry("readme", "lower"),
                        file_entry("d/f", "in d"), directory_entry("d")}});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(zip_tree(zip_),
              (std::map<std::string, std::string>{
                  {"README", "upper"}, {"readme", "lower"}, {"d/f", "in d"}, {"d/", ""}}));
}

TEST_P(PipelineTest, TruncatedArchivesAreRefusedWithoutOutput) {
    // The cuts are measured from the end, where b's 1000 stored bytes and the end block lie.
    // Cutting 600 falls within b's data, 1020 reaches just past it into b's header, and 1500 goes
    // beyond that header into a's data.
    const std::string full =
        build(GetParam(), RarArchive{{file_entry("a", std::string(1000, 'a')),
                                      file_entry("b", std::string(1000, 'b'))}});
    // Inside the first entry's data, inside the second header, inside the second entry's data.
    for (const std::size_t cut : {full.size() - 1500, full.size() - 1020, full.size() - 600}) {
        SCOPED_TRACE(cut);
        write_file(rar_, full.substr(0, cut));
        const ConversionResult result = convert(rar_, zip_);
        EXPECT_EQ(result.status, 7) << result;
        EXPECT_FALSE(fs::exists(zip_));
    }
}

TEST(MissingEndBlock, Rar4WithoutEndBlockConverts) {
    TempDir dir;
    // All the entries are complete and only the closing block is absent. In RAR4 this must
    // convert, while the RAR5 test below expects the same archive to be refused.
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
    // Gets the bytes of the end block alone: an empty archive written with it, minus as many
    // leading bytes as the same archive has without it. This holds as long as the writer puts the
    // end block last and leaves what comes before unchanged.
    const std::string end_block = write_rar5(RarArchive{})
                                      .substr(write_rar5([] {
                                                  RarArchive no_end;
                                                  no_end.end_block = false;
                                                  return no_end;
                                              }())
                                                  .size());
    // Two inputs are tried: one that stops exactly after the last entry, and one that has just the
    // first 3 bytes of the end block.
    for (const std::string& input : {bytes, bytes + end_block.substr(0, 3)}) {
        write_file(dir / "in.rar", input);
        EXPECT_TRUE(refused_with(convert(dir / "in.rar", dir / "out.zip"), 7,
                                 "Truncated RAR5 archive", dir / "out.zip"));
    }
    // The counter-check: the same bytes with the whole end block convert, so nothing but the
    // missing block caused the refusals above.
    write_file(dir / "in.rar", bytes + end_block);
    EXPECT_EQ(convert(dir / "in.rar", dir / "out.zip").status, 0);
}

// Reading data of anything but a regular file sends libarchive 3.6 into loops on damaged RAR5.
TEST_P(PipelineTest, DataOfDirectoriesIsNeverRead) {
    RarEntry dir = directory_entry("d");
    dir.data = "stray bytes after a directory header";
    const ConversionResult result = run(RarArchive{{dir, file_entry("d/f", "file")}});
    ASSERT_EQ(result.status, 0) << result;
    // The 4 bytes are those of "file"; the bytes behind the directory's header must not show up in
    // the count.
    EXPECT_EQ(result.bytes, 4u);
    EXPECT_EQ(zip_tree(zip_), (std::map<std::string, std::string>{{"d/", ""}, {"d/f", "file"}}));
}

// libarchive checks the CRC of compressed entries only; stored data must be checked too.
TEST_P(PipelineTest, DamagedStoredDataIsRefused) {
    const std::string data = "payload that will be damaged on disk";
    std::string bytes = build(GetParam(), RarArchive{{file_entry("a.txt", data)}});
    // The search works because the writer stores data uncompressed, so the payload stands in the
    // archive as it is. The assertion keeps the change below from going to a position that does
    // not exist.
    const std::size_t at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    // Turns the l of "payload" into L by flipping one bit. Headers and sizes stay right, so only
    // the data's CRC can reveal the damage.
    bytes[at + 3] = static_cast<char>(bytes[at + 3] ^ 0x20);
    write_file(rar_, bytes);
    EXPECT_TRUE(refused_with(convert(rar_, zip_), 7, "File CRC error", zip_));
}

// The returned word ends the test's name, as in Formats/PipelineTest.EntryLimitIsExact/Rar4Solid.
// GoogleTest needs these to be unique and made of letters, digits and underscores.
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

// Gives the size of the data as a single deflate stream, the yardstick for the block-wise output.
// The negative window bits select raw deflate with a 32 KiB window and no zlib header or trailer,
// which is the form a ZIP member has.
std::size_t raw_deflate_size(const std::string& data, int level) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for the parameters just set on this stream, so it has to
    // follow deflateInit2. With that much room one call with Z_FINISH completes the stream.
    std::string out(deflateBound(&stream, data.size()), '\0');
    // zlib's next_in is not a pointer to const by default, although deflate only reads from it.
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
    // Guards the test itself: if this text came out equally large at two levels, the distances
    // below could not tell which one was used.
    ASSERT_NE(raw_deflate_size(text, 6), raw_deflate_size(text, 9))
        << "text does not tell levels apart";
    ASSERT_NE(raw_deflate_size(text, 6), raw_deflate_size(text, 1))
        << "text does not tell levels apart";
    // Deflated in blocks on several threads: within 1 % of one level-6 stream, and nearer to it
    // than to the other levels.
    const auto distance = [&](int level) {
        const auto size = static_cast<double>(raw_deflate_size(text, level));
        // The difference is relative to the size at the given level: 100800 bytes against 100000
        // would give 0.008 and stay within the 1 % allowed.
        return std::abs(static_cast<double>(entries[0].compressed_size) - size) / size;
    };
    EXPECT_LE(distance(6), 0.01) << entries[0].compressed_size << " against "
                                 << raw_deflate_size(text, 6);
    EXPECT_LT(distance(6), distance(1));
    EXPECT_LT(distance(6), distance(9));
}

// A ZIP that cannot be written completely (here: a file size limit) is a writer failure.
TEST(WriterFailure, IsAnIoFailureAndLeavesNoZip) {
    TempDir dir;
    // Random bytes do not get smaller by deflating, so the ZIP needs about 1048576 bytes and is
    // sure to hit the limit of 200000 part way through its data.
    const std::string noise = random_bytes(1 << 20, 9);
    write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("noise.bin", noise)}}));
    const IsolatedOutcome outcome =
        convert_isolated(dir / "in.rar", dir / "out.zip", std::chrono::seconds(60), 200000);
    // Without a result the conversion never reported back, which is a different failure from the
    // status 3 expected next.
    ASSERT_TRUE(outcome.result) << "crashed or hung";
    EXPECT_EQ(outcome.result->status, 3) << *outcome.result;
    EXPECT_FALSE(outcome.result->error.empty());
    EXPECT_FALSE(fs::exists(dir / "out.zip"));
}

// ---- set-up: the paths, in their order ----

// One run's set-up as a row: what is in the scratch folder, which paths the job gets, whether
// it is cancelled before it starts; the status and text it must end with, and what must be on
// disk after it. Rows that combine two faults tell the order of the checks apart.
struct SetUpRow {
    const char* what;
    std::function<void(const fs::path& dir)> arrange;
    const char* input;
    const char* output;
    bool cancelled;
    int status;
    std::string text;
    bool exact_text;  // otherwise the system's text, which must contain `text`
    std::function<::testing::AssertionResult(const fs::path& dir)> left;
};

const char kInputText[] = "Input must be a readable regular file";
const char kOutputText[] = "Output already exists; refusing to overwrite it";
// The system's own wording for ELOOP, so the rows that use it look for it inside the message
// instead of comparing the whole.
const char kLoopText[] = "Too many levels of symbolic links";

void a_rar(const fs::path& dir) {
    write_file(dir / "in.rar", write_rar5(RarArchive{{file_entry("a.txt", "alpha")}}));
}
void a_precious_zip(const fs::path& dir) {
    write_file(dir / "out.zip", "precious");
}
void text_file(const fs::path& dir) {
    // At 35 bytes this is longer than either RAR signature, so it is refused for its content and
    // not for being short.
    write_file(dir / "in.rar", "just some text that is long enough\n");
}

::testing::AssertionResult nothing_at(const fs::path& path) {
    // symlink_status looks at the link itself. Plain exists would follow a dangling link and
    // report nothing there, and a link left behind would go unseen.
    if (fs::exists(fs::symlink_status(path))) {
        return ::testing::AssertionFailure() << "something at " << path;
    }
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult no_output(const fs::path& dir) {
    return nothing_at(dir / "out.zip");
}
::testing::AssertionResult precious_kept(const fs::path& dir) {
    if (read_file(dir / "out.zip") != "precious") {
        return ::testing::AssertionFailure() << "the existing file was changed";
    }
    return ::testing::AssertionSuccess();
}

// A row with two faults must end with the one checked first. For example, an existing output
// together with an input that is not RAR gives status 3 and kOutputText, not status 2, which puts
// the output check ahead of the signature.
std::vector<SetUpRow> set_up_rows() {
    const auto both = [](auto first, auto second) {
        // Captures both steps by value, since the returned function is stored in a row and called
        // long after this scope has ended.
        return [=](const fs::path& dir) {
            first(dir);
            second(dir);
        };
    };
    // The test calls arrange in every row, and calling an empty std::function would throw, so a
    // row with nothing to prepare needs this.
    const auto nothing = [](const fs::path&) {};
    return {
        {"cancelled", a_rar, "in.rar", "out.zip", true, 4, "Conversion cancelled", true, no_output},
        {"missing input", nothing, "in.rar", "out.zip", false, 3, kInputText, true, no_output},
        {"a folder as input", [](const fs::path& dir) { fs::create_directory(dir / "in.rar"); },
         "in.rar", "out.zip", false, 3, kInputText, true, no_output},
        {"input through a symlink",
         both(a_rar,
              [](const fs::path& dir) { fs::create_symlink(dir / "in.rar", dir / "l.rar"); }),
         "l.rar", "out.zip", false, 0, "", true,
         [](const fs::path& dir) {
             return fs::is_regular_file(dir / "out.zip") ? ::testing::AssertionSuccess()
                                                         : ::testing::AssertionFailure();
         }},
        {"input that is not RAR", text_file, "in.rar", "out.zip", false, 2,
         "Expected a RAR or RAR5 signature", true, no_output},
        {"input in a symlink loop",
         [](const fs::path& dir) { fs::create_symlink(dir / "in.rar", dir / "in.rar"); }, "in.rar",
         "out.zip", false, 3, kLoopText, false, no_output},
        {"existing output file", both(a_rar, a_precious_zip), "in.rar", "out.zip", false, 3,
         kOutputText, true, precious_kept},
        {"existing empty folder at the output",
         both(a_rar, [](const fs::path& dir) { fs::create_directory(dir / "out.zip"); }), "in.rar",
         "out.zip", false, 3, kOutputText, true,
         [](const fs::path& dir) {
             return fs::is_directory(dir / "out.zip") && fs::is_empty(dir / "out.zip")
                        ? ::testing::AssertionSuccess()
                        : ::testing::AssertionFailure() << "the folder was changed";
         }},
        {"dangling symlink at the output, never followed",
         both(a_rar,
              [](const fs::path& dir) {
                  // The expected text is the one for a failed creation, not kOutputText: a link to
                  // nothing passes the check for an existing output and is caught only when the
                  // file is created.
                  fs::create_symlink(dir / "elsewhere.zip", dir / "out.zip");
              }),
         "in.rar", "out.zip", false, 3, "Cannot create a new output file: File exists", true,
         [](const fs::path& dir) {
             // Both halves matter: the link must still be there, and nothing may have been created
             // where it points.
             if (!fs::is_symlink(dir / "out.zip")) return ::testing::AssertionFailure();
             return nothing_at(dir / "elsewhere.zip");
         }},
        {"output in a symlink loop",
         both(a_rar,
              [](const fs::path& dir) { fs::create_symlink(dir / "out.zip", dir / "out.zip"); }),
         "in.rar", "out.zip", false, 3, kLoopText, false,
         [](const fs::path& dir) {
             return fs::is_symlink(dir / "out.zip") ? ::testing::AssertionSuccess()
                                                    : ::testing::AssertionFailure();
         }},
        {"output in a missing folder", a_rar, "in.rar", "missing/out.zip", false, 3,
         "Cannot create a new output file: No such file or directory", true,
         [](const fs::path& dir) { return nothing_at(dir / "missing"); }},
        {"output under a file", a_rar, "in.rar", "in.rar/out.zip", false, 3,
         "Cannot create a new output file: Not a directory", true,
         [](const fs::path& dir) {
             return fs::is_regular_file(dir / "in.rar") ? ::testing::AssertionSuccess()
                                                        : ::testing::AssertionFailure();
         }},
        // The order: cancellation, then the input, then the output, then the signature, then
        // the output is created.
        {"cancelled, and the input is missing", nothing, "in.rar", "out.zip", true, 4,
         "Conversion cancelled", true, no_output},
        {"cancelled, and the output exists", both(a_rar, a_precious_zip), "in.rar", "out.zip", true,
         4, "Conversion cancelled", true, precious_kept},
        {"cancelled, and the input is not RAR", text_file, "in.rar", "out.zip", true, 4,
         "Conversion cancelled", true, no_output},
        {"input missing, and the output exists", a_precious_zip, "in.rar", "out.zip", false, 3,
         kInputText, true, precious_kept},
        {"output exists, and the input is not RAR", both(text_file, a_precious_zip), "in.rar",
         "out.zip", false, 3, kOutputText, true, precious_kept},
        {"input not RAR, and the output cannot be created", text_file, "in.rar", "missing/out.zip",
         false, 2, "Expected a RAR or RAR5 signature", true,
         [](const fs::path& dir) { return nothing_at(dir / "missing"); }},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SetUpRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const SetUpRow& row, std::ostream* out) {
    *out << row.what;
}

class SetUpOrderTest : public ::testing::TestWithParam<SetUpRow> {};

TEST_P(SetUpOrderTest, EndsAsTheFirstCheckInOrderSays) {
    const SetUpRow& row = GetParam();
    TempDir dir;
    row.arrange(dir.path());
    // In the row where in.rar links to itself, the overload without an error code would throw.
    // This one returns false, and the comparison of the input at the end is then left out.
    std::error_code no_file;
    const bool input_is_file = fs::is_regular_file(dir / "in.rar", no_file);
    const std::string input_before = input_is_file ? read_file(dir / "in.rar") : "";
    brenmoor_job* job = brenmoor_create((dir / row.input).c_str(), (dir / row.output).c_str(),
                                        kDefaultMaxBytes, kDefaultMaxEntries);
    ASSERT_NE(job, nullptr);
    // Comes between create and run, so the job is already cancelled when its first check is made.
    if (row.cancelled) brenmoor_cancel(job);
    const int status = brenmoor_run(job);
    // Copied into a string while the job still exists, because the job is destroyed before the
    // text is compared.
    const std::string text = brenmoor_error(job);
    brenmoor_destroy(job);
    EXPECT_EQ(status, row.status) << text;
    if (row.exact_text) {
        EXPECT_EQ(text, row.text);
    } else {
        EXPECT_NE(text.find(row.text), std::string::npos) << text;
    }
    EXPECT_TRUE(row.left(dir.path()));
    if (input_is_file) {
        EXPECT_EQ(read_file(dir / "in.rar"), input_before) << "the input was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetUpOrderTest, ::testing::ValuesIn(set_up_rows()), [](const auto& p) {
        // Characters other than letters and digits become underscores, as GoogleTest requires, so
        // two descriptions must not differ in punctuation alone. The cast matters because isalnum
        // is undefined for a negative char.
        std::string name = p.param.what;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// ---- locale ----

TEST(ThreadLocale, NamesConvertUnderACLocaleAndTheLocaleIsRestored) {
    TempDir dir;
    write_file(dir / "good.rar", write_rar4(RarArchive{{file_entry("Ärger/日本.txt", "x")}}));
    write_file(dir / "bad.rar", write_rar4(RarArchive{{file_entry("../x", "x")}}));

    // A new locale object and not just the name "C", so that the checks below can compare handles
    // and tell whether this very object is in place again.
    locale_t mine = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(mine, nullptr);
    // uselocale changes only the calling thread and returns what was set before, which is kept for
    // the clean-up. From here on the checks are EXPECT, not ASSERT, so a failure still reaches the
    // lines that put the old locale back.
    const locale_t before = uselocale(mine);

    const ConversionResult ok = convert(dir / "good.rar", dir / "good.zip");
    EXPECT_EQ(ok.status, 0) << ok;
    // A null argument only asks for the current locale and changes nothing.
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), mine);
    EXPECT_EQ(zip_tree(dir / "good.zip").count("Ärger/日本.txt"), 1u);

    // A run that ends in a refusal must put the locale back as well, so the same check follows a
    // name with parent traversal.
    const ConversionResult bad = convert(dir / "bad.rar", dir / "bad.zip");
    EXPECT_EQ(bad.status, 6) << bad;
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), mine);

    // The order matters: freeing a locale that is still the thread's current one is undefined
    // behaviour.
    uselocale(before);
    freelocale(mine);
}

}  // namespace
}  // namespace brenmoor::testing
