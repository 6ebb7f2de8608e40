#pragma once

// Compresses data the way RAR 2.9 does with its LZ method (Huffman-coded literals and matches,
// no PPMd, no filters), so tests and benchmarks have real compressed RAR 1.5-4.x entries,
// which no free tool on this system writes.

#include <string>
#include <vector>

#include "tests/support/rar_writer.h"

namespace brenmoor::testing {

// One stream over all files in order, as a solid archive holds it: the first file's data
// starts with the code tables; later files go on with the same tables and may copy from
// earlier files. Each file's packed data starts on a byte boundary.
std::vector<std::string> pack_rar29_solid(const std::vector<std::string>& files);

// The files as entries f0, f1, ... each packed on its own, or as one solid stream (the entries
// after the first marked as going on from the one before).
std::vector<RarEntry> packed_entries(const std::vector<std::string>& files, bool solid);

// A RAR 1.5-4.x file entry holding `data` compressed by the method above; `packed` from
// pack_rar29_solid, or empty to compress `data` on its own.
RarEntry packed_entry(std::string name, const std::string& data, std::string packed = {});

}  // namespace brenmoor::testing
