#pragma once

// Compresses data as RAR5's LZ method can hold it, in its plainest form: literals, and repeats
// of the four bytes before at the longest length the method has, so a run of a four-byte
// pattern costs two bits per 4 KiB. Enough for tests and benchmarks that need RAR5 data a
// reader must decode (a solid archive is decoded from its start to reach a file), which no
// free tool on this system writes.

#include <string>

#include "tests/support/rar_writer.h"

namespace brenmoor::testing {

// The file's packed data: blocks of at most 64 KiB, the first with the code tables.
std::string pack_rar5(const std::string& data);

// A RAR5 file entry holding `data` packed so; `solid`: it goes on from the file before, as all
// but the first file of a solid archive (RarArchive::rar5_archive_flags 0x0004) do.
RarEntry packed_rar5_entry(std::string name, const std::string& data, bool solid);

}  // namespace brenmoor::testing
