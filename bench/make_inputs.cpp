// Writes the benchmark inputs with the project's fixture writer (stored RAR5 entries):
//   large.rar        100 MiB, half text-like, half random, in 16 files
//   set.part01.rar ... set.part10.rar   the same files as a set of 10 volumes
//   large.payload    the same entry data back to back, for gzip -6 as a single-core yardstick
//   small-files.rar  20 000 small text files in 100 folders
//   flat-10m.rar, flat-1g.rar   random data, for peak memory against archive size
//   rar29-solid.rar  about 75 MiB in 12 files, compressed by RAR 2.9's LZ method as one solid
//                    stream (only the second decoder reads it)
//   rar29-separate.rar  the same files, each compressed on its own (libarchive reads it)
//   rar29-solid-small.rar  the first two of those files as a solid stream, for peak memory
//   links.rar        120 symbolic links whose headers each hold a 1 MiB target, for the walk's
//                    peak memory against what headers hold (the conversion refuses the links)
//   copies-solid.rar  a solid RAR5 archive, packed to 14 kB: 64 MiB of data, a 1-byte file and
//                     200 copies of that file
//   copies-many.rar   20 000 small stored files, the last 1 000 of them copies of earlier ones,
//                     each copy's target before the one of the copy before it
//   copies-solid-plain.rar, copies-many-plain.rar  the same with the copies' data stored
// With --zip64 it writes only zip64.rar instead: one 4.5 GiB entry and 70 000 small ones, the
// shape that needs ZIP64 in the result (streamed, never held in memory).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/support/rar29_packer.h"
#include "tests/support/rar5_packer.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"

namespace fs = std::filesystem;
using namespace brenmoor::testing;

namespace {

std::mt19937_64 generator(20261215);

std::string random_data(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t v = generator();
        for (int k = 0; k < 8; ++k)
            out[i + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
    }
    return out;
}

std::string text_data(std::size_t size) {
    static const char* words[] = {"archive", "folder", "the",    "brenmoor", "of", "data",
                                  "convert", "zip",    "and",    "file",     "42", "lorem",
                                  "ipsum",   "entry",  "stream", "deflate"};
    std::string out;
    out.reserve(size + 16);
    while (out.size() < size) {
        out += words[generator() % 16];
        out += (generator() % 12 == 0) ? '\n' : ' ';
    }
    out.resize(size);
    return out;
}

void write_large(const fs::path& dir) {
    RarArchive archive;
    std::ofstream payload(dir / "large.payload", std::ios::binary);
    for (int i = 0; i < 16; ++i) {
        const bool text = i % 2 == 0;
        std::string data = text ? text_data(6400 * 1024) : random_data(6400 * 1024);
        payload.write(data.data(), static_cast<std::streamsize>(data.size()));
        archive.entries.push_back(
            file_entry((text ? "text/" : "random/") + std::to_string(i) + ".bin", std::move(data)));
    }
    write_file(dir / "large.rar", write_rar5(archive));
    const std::vector<std::string> volumes = write_rar5_volumes(archive, 10 << 20);
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        write_file(dir / ("set.part" + number + ".rar"), volumes[i]);
    }
}

void write_small_files(const fs::path& dir) {
    RarArchive archive;
    for (int folder = 0; folder < 100; ++folder) {
        archive.entries.push_back(directory_entry("folder" + std::to_string(folder)));
    }
    for (int i = 0; i < 20000; ++i) {
        archive.entries.push_back(
            file_entry("folder" + std::to_string(i % 100) + "/file" + std::to_string(i) + ".txt",
                       text_data(512 + generator() % 3584)));
    }
    write_file(dir / "small-files.rar", write_rar5(archive));
}

void write_flat(const fs::path& path, std::size_t megabytes) {
    RarArchive archive;
    for (std::size_t i = 0; i < megabytes; i += 64) {
        archive.entries.push_back(
            file_entry("part" + std::to_string(i / 64),
                       random_data(std::min<std::size_t>(64, megabytes - i) << 20)));
    }
    write_file(path, write_rar5(archive));
}

void write_rar29(const fs::path& dir) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(i % 2 == 0 ? text_data(6400 * 1024) : random_data(6400 * 1024));
    }
    const std::vector<std::string> stream = pack_rar29_solid(files);
    RarArchive solid;
    solid.rar4_main_flags = 0x0008;
    RarArchive separate;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "part" + std::to_string(i) + ".bin";
        RarEntry in_stream = packed_entry(name, files[i], stream[i]);
        if (i > 0) in_stream.rar4_extra_flags = 0x0010;
        solid.entries.push_back(std::move(in_stream));
        separate.entries.push_back(packed_entry(name, files[i]));
    }
    write_file(dir / "rar29-solid.rar", write_rar4(solid));
    write_file(dir / "rar29-separate.rar", write_rar4(separate));
    RarArchive small = solid;
    small.entries.resize(2);
    write_file(dir / "rar29-solid-small.rar", write_rar4(small));
}

void write_links(const fs::path& path) {
    RarArchive archive;
    for (int i = 0; i < 120; ++i) {
        RarEntry link = file_entry("link" + std::to_string(i), "");
        link.link = LinkKind::Symlink;
        link.link_target = std::string(1 << 20, static_cast<char>('a' + i % 26));
        archive.entries.push_back(std::move(link));
    }
    write_file(path, write_rar5(archive));
}

// RAR5 file copies, whose cost grew with the copies times what lies before their targets: a
// solid archive makes libarchive decode everything before a target again for each copy.
void write_copies(const fs::path& dir) {
    RarArchive solid;
    solid.rar5_archive_flags = 0x0004;  // solid
    std::string before;
    for (std::size_t i = 0; i < (64u << 20); ++i)
        before.push_back("0123"[i % 4]);
    solid.entries.push_back(packed_rar5_entry("before.bin", before, false));
    solid.entries.push_back(packed_rar5_entry("one.txt", "1", true));
    RarArchive solid_plain = solid;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "copy" + std::to_string(i) + ".txt";
        solid.entries.push_back(copy_of(name, "one.txt", 1));
        solid_plain.entries.push_back(packed_rar5_entry(name, "1", true));
    }
    write_file(dir / "copies-solid.rar", write_rar5(solid));
    write_file(dir / "copies-solid-plain.rar", write_rar5(solid_plain));

    RarArchive many;
    RarArchive many_plain;
    std::vector<std::string> data;
    for (int i = 0; i < 19000; ++i) {
        data.push_back(text_data(64 + generator() % 1024));
        const std::string name = "file" + std::to_string(i) + ".txt";
        many.entries.push_back(file_entry(name, data.back()));
        many_plain.entries.push_back(file_entry(name, data.back()));
    }
    for (int i = 0; i < 1000; ++i) {
        const int target = 18999 - i * 19;
        const std::string name = "copy" + std::to_string(i) + ".txt";
        many.entries.push_back(copy_of(name, "file" + std::to_string(target) + ".txt",
                                       data[static_cast<std::size_t>(target)].size()));
        many_plain.entries.push_back(file_entry(name, data[static_cast<std::size_t>(target)]));
    }
    write_file(dir / "copies-many.rar", write_rar5(many));
    write_file(dir / "copies-many-plain.rar", write_rar5(many_plain));
}

void write_zip64(const fs::path& path) {
    constexpr std::uint64_t kHugeSize = 4608ull << 20;  // 4.5 GiB
    const std::string block = text_data(1 << 20);
    const auto blocks = kHugeSize / block.size();
    uLong crc = 0;
    for (std::uint64_t i = 0; i < blocks; ++i) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()),
                    static_cast<uInt>(block.size()));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    RarArchive archive;
    out << rar5_archive_head(archive);
    RarEntry huge = file_entry("huge/text.bin", "");
    out << rar5_stored_header(huge, kHugeSize, static_cast<std::uint32_t>(crc));
    for (std::uint64_t i = 0; i < blocks; ++i) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    for (int i = 0; i < 70000; ++i) {
        const std::string data = std::to_string(i);
        out << rar5_stored_header(file_entry("many/" + std::to_string(i), data), data.size(),
                                  crc32_of(data))
            << data;
    }
    out << rar5_end_block();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--zip64") {
        fs::create_directories(argv[2]);
        write_zip64(fs::path(argv[2]) / "zip64.rar");
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--zip64] DIR\n", argv[0]);
        return 64;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    write_large(dir);
    write_small_files(dir);
    write_flat(dir / "flat-10m.rar", 10);
    write_flat(dir / "flat-1g.rar", 1024);
    write_rar29(dir);
    write_links(dir / "links.rar");
    write_copies(dir);
    return 0;
}
