#include "core/src/rar_header_index.h"

#include <cstring>

#include "core/src/job.h"
#include "core/src/rar_signatures.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

template <std::size_t N>
bool starts_with(std::string_view bytes, const std::array<unsigned char, N>& signature) {
    return bytes.size() >= N && std::memcmp(bytes.data(), signature.data(), N) == 0;
}

}  // namespace

RarHeaderIndex index_rar_headers(const Job& job) {
    RarHeaderIndex index;
    WindowedFile file(job.input_path);
    if (!file.is_open()) return index;
    const auto head = file.read(0, kRar5Signature.size(), 0);
    if (!head) return index;
    if (starts_with(*head, kRar5Signature)) {
        index.format = RarHeaderIndex::Format::Rar5;
        walk_rar5_headers(job, file, index);
    } else if (starts_with(*head, kRar4Signature)) {
        index.format = RarHeaderIndex::Format::Rar4;
        walk_rar4_headers(job, file, index);
    }
    return index;
}

}  // namespace brenmoor::core
