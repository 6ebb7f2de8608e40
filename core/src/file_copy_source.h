#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/src/archive_handles.h"
#include "core/src/entry_writer.h"

namespace brenmoor::core {

struct Job;

// The earlier entry a RAR5 file copy refers to: its position among the file headers, the
// digest of its name and its size.
struct CopyTarget {
    std::uint64_t index = 0;
    std::uint64_t name_digest = 0;
    std::uint64_t size = 0;
};

// Reads the data of earlier entries again through a second libarchive reader over the same
// input, kept open while the targets lie ahead of it (a solid archive decodes from its start
// again otherwise).
class CopySource {
  public:
    CopySource(const Job& job, std::vector<std::filesystem::path> volumes);

    // Positions the second reader at the target's data. Throws Failure CorruptArchive when
    // the entry there is not the target.
    void seek(const CopyTarget& target);
    struct archive* reader() const {
        return reader_.get();
    }

  private:
    const Job& job_;
    std::vector<std::filesystem::path> volumes_;
    ArchiveReader reader_;
    std::uint64_t next_index_ = 0;  // the entry the next header read returns
};

// A file copy's data: its target's, or a refusal when the target cannot be used.
class FileCopyData : public EntryData {
  public:
    FileCopyData(CopySource& source, std::optional<CopyTarget> target);

    void open() override;
    std::size_t read(char* buffer, std::size_t capacity) override;

  private:
    CopySource& source_;
    std::optional<CopyTarget> target_;
};

}  // namespace brenmoor::core
