#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct archive_entry;

namespace brenmoor::core {

struct Rar4FileHeader;

// Fills a fresh entry with what libarchive's RAR reader reports for the same file header:
// path name (a name in the DOS code page decoded), mode, size, modification time and the
// encryption mark. Throws Failure
// CorruptArchive with the reader's text where the reader would report the name as
// unconvertible.
void describe_rar4_entry(const Rar4FileHeader& header, struct archive_entry* entry);

// The mode libarchive gives the entry: Unix-like hosts keep theirs, others get one from the
// directory attribute.
std::uint32_t rar4_reader_mode(const Rar4FileHeader& header);

// Whether the modification time the readers give has the extended-time field's 100 ns part, as
// WinRAR takes it from a Windows FILETIME.
bool rar4_windows_time(const Rar4FileHeader& header);

// The path name the conversion gives the entry, in UTF-8; nullopt where libarchive cannot
// convert it.
std::optional<std::string> rar4_reader_name(const Rar4FileHeader& header);

// Whether the name is read in the DOS code page: no Unicode form, written on DOS, OS/2 or
// Windows, and not valid UTF-8 (names from other hosts must be).
bool rar4_name_in_dos_code_page(const Rar4FileHeader& header);

}  // namespace brenmoor::core
