#pragma once

// Entries the suites build again and again, each with the one property that makes it special.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/rar_writer.h"

namespace brenmoor::testing {

// The entry with its encryption mark set (RAR4 password flag and salt; RAR5 encryption record).
RarEntry encrypted(RarEntry entry);

// A file of `data` with its encryption mark set.
RarEntry secret_file(std::string name, std::string data);

// The files as an archive protected by `password`, encrypted for real by the fixture writer,
// its RAR5 keys derived with 2^`kdf_log2` rounds (RAR writes 2^15; few keep tests quick).
RarArchive with_password(std::vector<RarEntry> files, const std::string& password,
                         unsigned kdf_log2 = 10);

// A symbolic link: RAR5 as a redirection record, RAR 1.5-4.x as a Unix link mode with the
// target as data.
RarEntry symlink_entry(std::string name, std::string target);

// A RAR5 file stored as a copy of the earlier entry `target`, of `size` bytes.
RarEntry copy_of(std::string name, std::string target, std::uint64_t size);

}  // namespace brenmoor::testing
