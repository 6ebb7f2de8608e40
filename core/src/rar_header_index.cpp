#include "core/src/rar_header_index.h"

#include <array>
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
std::string_view bytes_of(const std::array<unsigned char, N>& signature) {
    return {reinterpret_cast<const char*>(signature.data()), N};
}

const std::array<FormatReader, 2>& readers() {
    static const std::array<FormatReader, 2> kReaders{
        FormatReader{RarHeaderIndex::Format::Rar4, bytes_of(kRar4Signature),
                     check_rar4_main_header, walk_rar4_file},
        FormatReader{RarHeaderIndex::Format::Rar5, bytes_of(kRar5Signature),
                     check_rar5_main_header, walk_rar5_file},
    };
    return kReaders;
}

[[noreturn]] void not_rar() {
    refuse(RunStatus::NotRar, "Expected a RAR or RAR5 signature");
}

}  // namespace

const FormatReader& format_reader(RarHeaderIndex::Format format) {
    return readers()[format == RarHeaderIndex::Format::Rar4 ? 0 : 1];
}

const FormatReader* format_of(std::string_view head) {
    for (const FormatReader& reader : readers()) {
        if (head.substr(0, reader.signature.size()) == reader.signature) return &reader;
    }
    return nullptr;
}

RarHeaderIndex index_rar_headers(const Job& job) {
    WindowedFile file(job.input_path);
    if (!file.is_open()) refuse(RunStatus::IoFailure, "Cannot open input archive");
    const auto head = file.read(0, kShortestArchive, kShortestArchive);
    if (!head || head->size() < kShortestArchive) not_rar();
    const FormatReader* reader = format_of(*head);
    if (reader == nullptr) not_rar();
    RarHeaderIndex index;
    index.format = reader->format;
    const MainHeader main = reader->check_main_header(file);
    if (main.volume) {
        walk_volume_set(job, index, main);
        return index;
    }
    index.volumes.push_back(job.input_path);
    SplitEntry split;
    index.complete = reader->walk_file(job, file, main, index, split).end == FileEnd::Last;
    return index;
}

std::optional<HeaderStep> follow_split_entry(bool volume, bool split_before, bool split_after,
                                             const FileHeaderFacts& part, RarHeaderIndex& index,
                                             SplitEntry& split) {
    if (!volume || (!split_before && !split.open)) return std::nullopt;
    if (!split_before || !split.open || part.name_digest != split.name_digest) {
        return HeaderStep::WrongVolume;
    }
    index.files[split.index].data_crc = part.data_crc;
    split.open = split_after;
    return HeaderStep::GoOn;
}

void add_entry(const FileHeaderFacts& facts, bool split_after, RarHeaderIndex& index,
               SplitEntry& split) {
    split = SplitEntry{split_after, facts.name_digest, index.files.size()};
    index.files.push_back(facts);
}

std::uint64_t name_digest(std::string_view name) noexcept {
    // FNV-1a, 64 bits: names are compared to tell headers apart, not to resist forgery.
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (const char c : name) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

}  // namespace brenmoor::core
