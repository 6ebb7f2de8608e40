// Small files share the compressor's blocks: whatever sizes follow each other, every file's data
// in the ZIP must still be the deflate stream it gets in blocks of its own, on any number of
// threads.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/include/brenmoor_core.h"
#include "tests/support/conversion.h"
#include "tests/support/rar_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Several mixes below are sized around this value. For example, 100 KiB followed by kBlock - 100
// KiB makes exactly one block, and one byte more spills over.
constexpr std::size_t kBlock = 128 * 1024;  // the compressor's block
constexpr std::size_t kWindow = 32 * 1024;  // the dictionary a block takes from the one before

// The file's data as the ZIP must hold it, made apart from the converter: raw deflate at level 6
// in blocks of kBlock, each from a reset stream with the 32 KiB before it as its dictionary,
// ended by a sync flush and the last one by the end of the stream.
std::string expected_stream(const std::string& data) {
    // Zeroed so that zalloc, zfree and opaque are null, which makes zlib use its own allocator.
    z_stream stream{};
    // Negative window bits ask for raw deflate with a 32 KiB window and no zlib header or
    // checksum, the form that ZIP method 8 holds.
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out;
    std::size_t at = 0;
    // The test comes at the end so that empty data still takes one pass: size is 0, last is true,
    // and the result is a short but complete deflate stream.
    do {
        const std::size_t size = std::min(kBlock, data.size() - at);
        // True for the block that reaches the end of the data. Data of exactly kBlock bytes gives
        // one final block and no empty one after it; 3 * kBlock + 5 bytes give three full blocks
        // and a final one of 5 bytes.
        const bool last = at + size == data.size();
        deflateReset(&stream);
        // The dictionary has to be set after the reset, which clears it. Here `at` is a multiple
        // of kBlock and so at least 128 KiB, and stepping back 32 KiB stays inside the data.
        if (at > 0) {
            deflateSetDictionary(&stream,
                                 reinterpret_cast<const Bytef*>(data.data() + at - kWindow),
                                 static_cast<uInt>(kWindow));
        }
        // Compressed data can be longer than its input, and a sync flush adds a few bytes, so the
        // buffer has room to spare. One deflate call must finish the block, as there is no loop to
        // drain more output.
        std::string buffer(compressBound(size) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        // A sync flush ends on a byte boundary without closing the stream, so the next block's
        // bytes can simply be appended.
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result != (last ? Z_STREAM_END : Z_OK) || stream.avail_in != 0) {
            throw std::runtime_error("deflate");
        }
        // avail_out is the part of the buffer left unused, so only the bytes written are kept.
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        at += size;
    } while (at < data.size());
    deflateEnd(&stream);
    return out;
}

// The little-endian 16-bit number at `at`.
std::size_t u16(const std::string& bytes, std::size_t at) {
    // The casts stop bytes of 0x80 and above from being sign-extended into the upper bits. The
    // bytes 34 12 give 0x1234; at() throws if either lies past the end.
    return std::size_t{static_cast<unsigned char>(bytes.at(at))} |
           std::size_t{static_cast<unsigned char>(bytes.at(at + 1))} << 8;
}

// name -> the compressed bytes between each file's local header and its descriptor, found by
// walking the local headers in the central directory's order.
std::map<std::string, std::string> stored_streams(const fs::path& zip) {
    const std::string bytes = read_file(zip);
    std::map<std::string, std::string> streams;
    std::size_t at = 0;
    // Sizes come from the central directory. The walk relies on the entries lying back to back
    // from offset 0 in that same order, and the signature checks catch it if they don't.
    for (const ZipCentralEntry& entry : read_central_directory(zip)) {
        if (bytes.compare(at, 4, "PK\x03\x04") != 0) throw std::runtime_error("no local header");
        // A local header has 30 fixed bytes, then the name and the extra field, whose lengths are
        // at offsets 26 and 28. For "f0" with no extra field the data starts at `at` + 32.
        const std::size_t data = at + 30 + u16(bytes, at + 26) + u16(bytes, at + 28);
        if (data + entry.compressed_size > bytes.size()) throw std::runtime_error("short data");
        at = data + entry.compressed_size;
        if (entry.name.back() == '/') continue;  // a directory: no data, no descriptor
        streams[entry.name] = bytes.substr(data, entry.compressed_size);
        if (bytes.compare(at, 4, "PK\x07\x08") != 0) throw std::runtime_error("no descriptor");
        // The descriptor is four 32-bit fields: signature, CRC and the two sizes.
        at += 16;
    }
    return streams;
}

// One row of the test table. It holds a function instead of an archive, so that the data is made
// when its test runs and not when the tests are registered.
struct SizeMix {
    const char* name;
    std::function<RarArchive()> archive;
};

std::string text(std::size_t size, unsigned seed) {
    return text_like(size, seed);
}

// Files named in order; `make` gives the i-th one's data.
RarArchive files(std::size_t count, const std::function<std::string(std::size_t)>& make) {
    RarArchive archive;
    for (std::size_t i = 0; i < count; ++i) {
        archive.entries.push_back(file_entry("f" + std::to_string(i), make(i)));
    }
    return archive;
}

// Each file gets its own seed, i + 1, so files of equal size in one mix are not made from the same
// seed.
RarArchive of_sizes(const std::vector<std::size_t>& sizes) {
    return files(sizes.size(),
                 [&](std::size_t i) { return text(sizes[i], static_cast<unsigned>(i) + 1); });
}

const std::vector<SizeMix>& size_mixes() {
    static const std::vector<SizeMix> mixes = {
        {"ManyEmptyFiles", [] { return files(300, [](std::size_t) { return std::string(); }); }},
        {"TinyFilesUpToTheSegmentCap",
         [] { return files(64, [](std::size_t i) { return text(i + 1, 7); }); }},
        {"TinyFilesOnePastTheSegmentCap",
         [] { return files(65, [](std::size_t i) { return text(i + 1, 8); }); }},
        {"TinyFilesFarPastTheSegmentCap",
         [] { return files(1000, [](std::size_t i) { return text(1 + i % 200, 9); }); }},
        {"SmallThenLarge",
         [] {
             // 300 KiB is two full blocks and 45056 bytes more, with a file far shorter than a
             // block on either side.
             return of_sizes({1000, 300 * 1024, 700});
         }},
        {"LargeThenSmall",
         [] {
             RarArchive archive = of_sizes({300 * 1024});
             for (int i = 0; i < 50; ++i) {
                 archive.entries.push_back(file_entry("s" + std::to_string(i), text(900, 40)));
             }
             archive.entries.push_back(file_entry("again", text(260 * 1024, 41)));
             return archive;
         }},
        {"SmallFileExactlyFillingTheRoom",
         [] {
             // 100 KiB and 28 KiB fill one block to the last byte, 10 and kBlock - 10 fill the
             // next, and the 5-byte file has to begin another.
             return of_sizes({100 * 1024, kBlock - 100 * 1024, 10, kBlock - 10, 5});
         }},
        {"SmallFileOneBytePastTheRoom",
         [] {
             return of_sizes({100 * 1024, kBlock - 100 * 1024 + 1, 10});
         }},
        {"EmptyFilesThenAFileOfManyBlocks",
         [] {
             return of_sizes({0, 0, 0, 0, 3 * kBlock + 5, 0});
         }},
        {"FilesOfABlockAndAByteMore",
         [] {
             return of_sizes({kBlock, kBlock + 1, 1, kBlock, kBlock - 1, 2, kBlock});
         }},
        {"IncompressibleFilesFillingBlocks",
         [] {
             // Sixty-four files of 2048 bytes come to exactly one block, so the 200 files span a
             // little over three.
             return files(
                 200, [](std::size_t i) { return random_bytes(2048, static_cast<unsigned>(i)); });
         }},
        {"MoreFilesThanTheWriterQueueHolds",
         [] { return files(3000, [](std::size_t i) { return text(20 + i % 300, 11); }); }},
        {"DirectoriesBetweenSmallFiles",
         [] {
             RarArchive archive;
             archive.entries.push_back(file_entry("first", text(500, 12)));
             for (int i = 0; i < 300; ++i)
                 archive.entries.push_back(directory_entry("a" + std::to_string(i)));
             archive.entries.push_back(file_entry("second", text(600, 13)));
             for (int i = 0; i < 5000; ++i)
                 archive.entries.push_back(directory_entry("b" + std::to_string(i)));
             archive.entries.push_back(file_entry("third", text(700, 14)));
             return archive;
         }},
        {"SeededMixOfSizes",
         [] {
             // The standard fixes the sequence mt19937 gives for a seed, and plain remainders are
             // used in place of a distribution, whose results vary between libraries.
             std::mt19937 generator(20240611);
             RarArchive archive;
             for (int i = 0; i < 400; ++i) {
                 // Of the ten kinds, 0 is an empty file, 1 to 7 are below 5000 bytes, and 8 and 9
                 // go up to one byte short of three blocks; 9 is filled with random bytes.
                 const auto kind = generator() % 10;
                 const std::size_t size = kind == 0  ? 0
                                          : kind < 8 ? generator() % 5000
                                                     : generator() % (3 * kBlock);
                 archive.entries.push_back(file_entry(
                     "m" + std::to_string(i), kind == 9
                                                  ? random_bytes(size, static_cast<unsigned>(i))
                                                  : text(size, static_cast<unsigned>(i))));
             }
             return archive;
         }},
    };
    return mixes;
}

class SharedBlocks : public ::testing::TestWithParam<SizeMix> {
  protected:
    TempDir dir_;
};

TEST_P(SharedBlocks, EveryFileIsItsOwnStreamOnAnyNumberOfThreads) {
    const RarArchive archive = GetParam().archive();
    write_file(dir_ / "in.rar", write_rar5(archive));
    std::map<std::string, std::string> expected;
    for (const RarEntry& entry : archive.entries) {
        // The ZIP marks a directory by a trailing slash, so the expected tree does too, with empty
        // data.
        expected[entry.directory ? entry.name + "/" : entry.name] = entry.data;
    }

    // The ZIP made with one thread, against which those made with 2 and 8 are compared.
    std::string first;
    for (const std::uint32_t threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        const fs::path zip = dir_ / ("out" + std::to_string(threads) + ".zip");
        brenmoor_job* job = brenmoor_create((dir_ / "in.rar").c_str(), zip.c_str(),
                                            kDefaultMaxBytes, kDefaultMaxEntries);
        ASSERT_NE(job, nullptr);
        brenmoor_set_threads(job, threads);
        ASSERT_EQ(brenmoor_run(job), 0) << brenmoor_error(job);
        brenmoor_destroy(job);
        const std::string bytes = read_file(zip);
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first) << "the ZIP depends on the number of threads";
    }

    // Looking into the one-thread ZIP is enough, since the loop has compared the others with it
    // byte for byte.
    const fs::path zip = dir_ / "out1.zip";
    EXPECT_EQ(zip_tree(zip), expected);
    const std::map<std::string, std::string> streams = stored_streams(zip);
    for (const ZipCentralEntry& entry : read_central_directory(zip)) {
        if (entry.name.back() == '/') continue;
        SCOPED_TRACE(entry.name);
        const std::string& data = expected.at(entry.name);
        // Method 8 is deflate, expected even for empty and incompressible files.
        EXPECT_EQ(entry.method, 8);
        EXPECT_EQ(entry.crc, crc32_of(data));
        // Compared as a whole, not byte by byte: a mismatch would print megabytes.
        EXPECT_TRUE(streams.at(entry.name) == expected_stream(data))
            << "not the stream the file gets in blocks of its own";
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in SizeMix's namespace;
// failures then show the mix's name and not the bytes of the struct.
void PrintTo(const SizeMix& mix, std::ostream* out) {
    *out << mix.name;
}

std::string mix_name(const ::testing::TestParamInfo<SizeMix>& mix) {
    return mix.param.name;
}

INSTANTIATE_TEST_SUITE_P(SizeMixes, SharedBlocks, ::testing::ValuesIn(size_mixes()), mix_name);

}  // namespace
}  // namespace brenmoor::testing
