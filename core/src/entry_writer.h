#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/src/protection_facts.h"
#include "core/src/run_status.h"

struct archive_entry;

namespace brenmoor::core {

struct Job;
class ZipWriter;
namespace crypto {
class Blake2spHasher;
}

// Where a regular file's data comes from. open() is called once, after the entry's ZIP
// header is written; read() then fills the buffer and returns 0 at the end. Both throw
// Failure.
class EntryData {
  public:
    virtual ~EntryData() = default;
    virtual void open() {}
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
};

// A file already in the ZIP, which a later copy of it can name.
struct WrittenFile {
    std::size_t entry = 0;   // its number among the ZIP's entries
    std::uint64_t size = 0;  // its data's size
};

// A refusal decided before the entry was read: its status and text.
struct Refusal {
    RunStatus status;
    const char* text;
};

// What a pass knows of an entry beyond the reader's own description of it.
struct EntryPlan {
    std::optional<Refusal> walk_refusal;  // the header walk found a fault here
    bool special = false;  // a link or other special file the reader reports as a plain file
    std::optional<std::uint32_t> expected_crc;  // checked after the data, when known
    bool windows_time = false;  // the reader's modification time came as a Windows time
    // A RAR5 file copy: its data is that of a file already written, none when the copy's target
    // cannot be used; `data` is not read.
    bool file_copy = false;
    std::optional<WrittenFile> copied_file;
    EntryData* data = nullptr;  // required for other regular files
    // Decrypted data: a fault in it is told as a wrong password or damage, unless a check
    // value proved the password; and the tweaked checksum the core checks itself, if any.
    bool protected_data = false;
    bool password_checked = false;
    const HiddenChecksum* hidden_checksum = nullptr;
};

// Writes the entries of one pass over the archive into the ZIP, under the job's limits and
// every refusal of the core, protected with the job's ZIP password when it has one. The job's
// counters show the furthest any pass has got: a pass that starts again after another one failed
// leaves them unchanged until it gets further.
class EntryWriter {
  public:
    EntryWriter(Job& job, ZipWriter& writer);

    // One archive header: counted, checked and, unless it is a directory whose name is
    // only "." components, written with its data; returns the entry's number in the ZIP, none
    // when nothing was written. Throws Failure.
    std::optional<std::size_t> write(struct archive_entry* entry, const EntryPlan& plan);

    // Headers read so far in this pass.
    std::uint64_t headers() const { return headers_; }

  private:
    struct CopiedData {
        std::uint64_t bytes = 0;
        std::uint32_t crc = 0;
    };

    std::uint64_t accept_declared_size(struct archive_entry* entry, bool is_directory);
    void write_file_data(const EntryPlan& plan, std::uint64_t declared);
    CopiedData copy_data(EntryData& data, std::uint64_t declared, bool with_crc,
                         crypto::Blake2spHasher* blake2sp);
    void copy_written_file(const std::optional<WrittenFile>& file, std::uint64_t declared);
    void check_expanded(std::uint64_t count, std::uint64_t declared, std::uint64_t copied) const;
    void count_bytes(std::uint64_t count);
    void count_entry();

    Job& job_;
    ZipWriter& writer_;
    std::unordered_set<std::string> seen_names_;  // normalised names, compared byte for byte
    std::unique_ptr<char[]> copy_buffer_;         // not zero-filled: only what is read is used
    std::uint64_t headers_ = 0;
    std::uint64_t declared_total_ = 0;
    std::uint64_t bytes_ = 0;    // unpacked bytes written in this pass
    std::uint64_t entries_ = 0;  // entries written in this pass
};

}  // namespace brenmoor::core
