#pragma once

struct archive;

namespace brenmoor::core {

struct Job;
struct RarHeaderIndex;
class EntryWriter;

// Copies every entry that libarchive's reader returns, completed by what the header walk
// found: the CRC of stored entries, RAR5 file copies and redirections the reader reports as
// plain files, and the walk's verdicts in archive order. Ends with the reader's own checks.
void copy_with_libarchive(Job& job, const RarHeaderIndex& index, struct archive* reader,
                          EntryWriter& writer);

}  // namespace brenmoor::core
