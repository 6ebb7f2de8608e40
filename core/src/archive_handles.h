/*
 * Ties libarchive's read handles and entries to unique_ptr, so they are freed on every exit,
 * exceptions included; unique_ptr skips the deleter for null.
 */
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace brenmoor::core {

struct ReaderFree {
    void operator()(struct archive* a) const noexcept { archive_read_free(a); }
};
struct EntryFree {
    void operator()(struct archive_entry* e) const noexcept { archive_entry_free(e); }
};

using ArchiveReader = std::unique_ptr<struct archive, ReaderFree>;
using ArchiveEntry = std::unique_ptr<struct archive_entry, EntryFree>;

}  // namespace brenmoor::core
