#pragma once

// The ZIP container, written by the core itself so that deflate can run on every core.
// libarchive's ZIP writer compresses inside itself and cannot take data that is already
// compressed, so a parallel compressor cannot feed it. The libraries Debian has fall short
// too: zlib's minizip (1.1) writes raw deflate data but no ZIP64 end record for more than
// 65 535 entries (unzip then rejects a file of 70 000, and the limit here is 100 000); libzip
// 1.7 pulls every entry's data inside zip_close through callbacks and writes through a
// temporary file of its own. What this writes is exactly what the converter needs: UTF-8
// names, directories as "name/", "made by" Unix with the permission bits, the modification
// time as a DOS time and an extended timestamp, deflate at level 6 (zip_records.h,
// parallel_deflate.h), and with a password every file protected as WinZip AES-256 (AE-2).

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "core/src/parallel_deflate.h"
#include "core/src/zip_records.h"

namespace brenmoor::core {

// Fills in a new salt for a protected file, a random one unless a test makes them up.
using SaltSource = std::function<void(AesSalt& salt)>;

// What protects a ZIP: the password (UTF-8), wiped when the writer goes, and where each file's
// salt comes from.
struct ZipProtection {
    crypto::Secret password;
    SaltSource salts;
};

// The salts of a real ZIP: the system's random numbers. Throws Failure InternalFailure when
// there are none.
SaltSource random_salts();

class ZipWriter {
  public:
    // Writes onto the open descriptor with `threads` compressing threads. Throws
    // std::bad_alloc.
    ZipWriter(int fd, unsigned threads);

    // Every file from here on is protected; before the first entry.
    void protect(ZipProtection protection);

    // An entry's header, then for a file its data and its end. Throw Failure IoFailure when
    // writing fails, or what a compressing thread failed with; begin_entry refuses an entry the
    // ZIP cannot describe (Failure UnsupportedEntry) before anything of it is written, and
    // returns the entry's number, by which a later copy names it.
    std::size_t begin_entry(ZipEntry entry);
    void write(const char* data, std::size_t size);
    // A file's whole data as that of the earlier file entry `earlier`, in place of write: its
    // compressed bytes, CRC and sizes, copied from the output once they are written, so a copy
    // costs neither compressing nor reading the archive again.
    void copy_data_of(std::size_t earlier);
    void finish_entry();

    // Whether the copies not yet written are within the bound the writer keeps on them, waiting
    // at most `slice` for it; the caller checks for cancellation between. Bounding them bounds
    // what finish() waits for.
    bool copies_settled(std::chrono::milliseconds slice);

    // The central directory and the end records, everything written out to the descriptor.
    void finish();

  private:
    // Declared before the compressor, so its threads, which fill them in and read the password,
    // stop before they go.
    std::optional<ZipProtection> protection_;
    std::deque<ZipRecord> records_;
    ParallelDeflate deflate_;
    ZipRecord* file_ = nullptr;  // the file whose data is being written
};

// The threads to compress with for a job that asked for `requested` (0: one per core).
unsigned compressing_threads(unsigned requested);

}  // namespace brenmoor::core
