#pragma once

struct archive_entry;

namespace brenmoor::core {

struct Rar4FileHeader;

// Fills a fresh entry with what libarchive's RAR reader reports for the same file header:
// path name, mode, size, modification time and the encryption mark. Throws Failure
// CorruptArchive with the reader's text where the reader would report the name as
// unconvertible.
void describe_rar4_entry(const Rar4FileHeader& header, struct archive_entry* entry);

}  // namespace brenmoor::core
