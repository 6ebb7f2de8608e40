#include "core/src/second_decoder_pass.h"

#include <algorithm>
#include <fstream>
#include <new>

#include "core/src/archive_handles.h"
#include "core/src/entry_writer.h"
#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar4_block.h"
#include "core/src/rar4_entry.h"
#include "core/src/second_decoder.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

[[noreturn]] void mismatch() {
    refuse(RunStatus::CorruptArchive, "RAR entry does not match its header");
}

bool is_printable_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A stored file's bytes as they lie in the archive, as many as its header says are packed, so
// a stored size that does not match is reported exactly as on the libarchive path.
class StoredData : public EntryData {
  public:
    StoredData(std::ifstream& archive, const Rar4Block& block)
        : archive_(archive), block_(block), remaining_(block.data_size) {}

    void open() override {
        archive_.clear();
        archive_.seekg(static_cast<std::streamoff>(block_.offset + block_.header_size));
    }

    std::size_t read(char* buffer, std::size_t capacity) override {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity, remaining_));
        if (count == 0) return 0;
        archive_.read(buffer, static_cast<std::streamsize>(count));
        const auto got = static_cast<std::size_t>(archive_.gcount());
        remaining_ = got < count ? 0 : remaining_ - count;  // the file ends early: truncated
        return got;
    }

  private:
    std::ifstream& archive_;
    const Rar4Block& block_;
    std::uint64_t remaining_;
};

// A compressed file's data from the second decoder, tied to the header the walk read.
class DecodedData : public EntryData {
  public:
    DecodedData(SecondDecoder& decoder, const Rar4FileHeader& header, struct archive_entry* entry)
        : decoder_(decoder), header_(header), entry_(entry) {}

    void open() override {
        if (!decoder_.seek(header_.offset) || decoder_.size() != header_.unpacked_size) {
            mismatch();
        }
        // The decoder reads names without a Unicode form in the DOS code page, where the walk
        // takes the bytes as they are: only names that cannot differ are compared.
        if ((header_.has(rar4::FHD_UNICODE) || is_printable_ascii(header_.name)) &&
            decoder_.name() != archive_entry_pathname(entry_)) {
            mismatch();
        }
        remaining_ = header_.unpacked_size;
    }

    std::size_t read(char* buffer, std::size_t capacity) override {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity, remaining_));
        if (count == 0) return 0;
        decoder_.read(buffer, count);
        remaining_ -= count;
        return count;
    }

  private:
    SecondDecoder& decoder_;
    const Rar4FileHeader& header_;
    struct archive_entry* entry_;
    std::uint64_t remaining_ = 0;
};

}  // namespace

void copy_with_second_decoder(Job& job, const std::filesystem::path& archive, EntryWriter& writer) {
    WindowedFile file(archive);
    std::ifstream stored(archive, std::ios::binary);
    if (!file.is_open() || !stored.is_open()) {
        refuse(RunStatus::IoFailure, "Cannot open input archive");
    }
    SecondDecoder decoder(archive);
    Rar4Blocks blocks(file);
    Rar4Block block;
    for (;;) {
        check_cancelled(job);
        const Rar4Blocks::Step step = blocks.next(block);
        if (step == Rar4Blocks::Step::End) return;
        if (step == Rar4Blocks::Step::Damaged) {
            refuse(RunStatus::CorruptArchive, "Damaged RAR header");
        }
        if (!block.file) continue;
        ArchiveEntry entry(archive_entry_new());
        if (!entry) throw std::bad_alloc();
        describe_rar4_entry(*block.file, entry.get());
        StoredData stored_data(stored, block);
        DecodedData decoded_data(decoder, *block.file, entry.get());
        EntryPlan plan;
        plan.expected_crc = block.file->data_crc;
        plan.windows_time = rar4_windows_time(*block.file);
        plan.data = block.file->stored() ? static_cast<EntryData*>(&stored_data) : &decoded_data;
        writer.write(entry.get(), plan);
    }
}

}  // namespace brenmoor::core
