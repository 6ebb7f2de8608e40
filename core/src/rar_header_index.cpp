/*
 * Picks the archive format from the file's first bytes, lets the matching reader check the main
 * header, then hands over to the volume-set walk or to a walk over this one file. The main header
 * comes first because its volume flag decides between the two. The walks fill the one index passed
 * to them by reference.
 */
#include "core/src/rar_header_index.h"

#include <cstring>
#include <string_view>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

// The fewest bytes that can hold a signature and the main header fields looked at first.
constexpr std::size_t kShortestArchive = 13;

template <std::size_t N>
bool starts_with(std::string_view bytes, const std::array<unsigned char, N>& signature) {
    return bytes.size() >= N && std::memcmp(bytes.data(), signature.data(), N) == 0;
}

[[noreturn]] void not_rar() {
    refuse(RunStatus::NotRar, "Expected a RAR or RAR5 signature");
}

}  // namespace

RarHeaderIndex index_rar_headers(const Job& job) {
    WindowedFile file(job.input_path);
    if (!file.is_open()) refuse(RunStatus::IoFailure, "Cannot open input archive");
    const auto head = file.read(0, kShortestArchive, kShortestArchive);
    // A file near the minimum can give a short read, so 12 bytes are refused even if they begin
    // with a signature.
    if (!head || head->size() < kShortestArchive) not_rar();
    RarHeaderIndex index;
    if (starts_with(*head, kRar4Signature)) {
        index.format = RarHeaderIndex::Format::Rar4;
    } else if (starts_with(*head, kRar5Signature)) {
        index.format = RarHeaderIndex::Format::Rar5;
    } else {
        not_rar();
    }
    const bool rar4 = index.format == RarHeaderIndex::Format::Rar4;
    const MainHeader main = rar4 ? check_rar4_main_header(file) : check_rar5_main_header(file);
    if (main.volume) {
        // The input path has not been added yet, so the set walk starts with an empty volume list.
        walk_volume_set(job, index, main);
        return index;
    }
    index.volumes.push_back(job.input_path);
    SplitEntry split;
    std::optional<std::uint64_t> end_number;
    const FileEnd end = rar4 ? walk_rar4_file(job, file, main, index, split, end_number)
                             : walk_rar5_file(job, file, main, index, split);
    // Stopping at a verdict leaves this false, while the files read so far stay in the index.
    index.complete = end == FileEnd::Last;
    return index;
}

std::uint64_t name_digest(std::string_view name) noexcept {
    // FNV-1a, 64 bits: names are compared to tell headers apart, not to resist forgery.
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (const char c : name) {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed and change
        // the digest's upper bits.
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

}  // namespace brenmoor::core
