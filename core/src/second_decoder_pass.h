#pragma once

#include <filesystem>

namespace brenmoor::core {

struct Job;
class EntryWriter;

// Copies a RAR 1.5-4.x archive (one file: the decoder reads no volumes) with the entries
// described by the core's own header walk and the data decoded by the second decoder (stored
// data is read as it lies), entry after entry in archive order, under the same rules as a pass
// with libarchive. The walk and the decoder must agree on every entry.
void copy_with_second_decoder(Job& job, const std::filesystem::path& archive, EntryWriter& writer);

}  // namespace brenmoor::core
