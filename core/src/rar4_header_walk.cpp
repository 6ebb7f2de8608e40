#include <archive_entry.h>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar4_block.h"
#include "core/src/rar4_entry.h"
#include "core/src/rar_header_index.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

// libarchive decodes RAR 2.9 and later compression only.
constexpr std::uint8_t kFirstLibarchiveVersion = 29;
constexpr unsigned kVolumeFlag = 0x0001;
constexpr unsigned kNewNumberingFlag = 0x0010;
constexpr unsigned kEncryptedHeadersFlag = 0x0080;
constexpr unsigned kFirstVolumeFlag = 0x0100;
constexpr std::uint16_t kDirectoryFlags = 0x00E0;

bool beyond_libarchive(const Rar4FileHeader& file) {
    return file.solid() || (!file.stored() && file.unpack_version < kFirstLibarchiveVersion);
}

FileHeaderFacts facts_of(const Rar4FileHeader& header) {
    FileHeaderFacts facts;
    facts.unpacked_size = header.unpacked_size;
    facts.data_crc = header.data_crc;
    facts.stored = header.stored();
    facts.directory = (header.flags & kDirectoryFlags) == kDirectoryFlags;
    facts.file_type = rar4_reader_mode(header) & AE_IFMT;
    facts.windows_time = rar4_windows_time(header);
    if (const auto name = rar4_reader_name(header)) {
        facts.name_digest = name_digest(*name);
        facts.name_known = true;
    }
    return facts;
}

// A file header: a new entry, or in a set the next part of the entry the volume before ended
// with.
FileEnd file_block(const Job& job, const Rar4FileHeader& header, bool volume, RarHeaderIndex& index,
                   SplitEntry& split) {
    const bool split_before = (header.flags & kRar4SplitBeforeFlag) != 0;
    const bool split_after = (header.flags & kRar4SplitAfterFlag) != 0;
    FileHeaderFacts facts = facts_of(header);
    if (volume && (split_before || split.open)) {
        if (!split_before || !split.open || facts.name_digest != split.name_digest) {
            return FileEnd::WrongVolume;
        }
        // The last part's CRC is the whole file's.
        index.files[split.index].data_crc = facts.data_crc;
        split.open = split_after;
        return FileEnd::MoreVolumes;
    }
    if (index.files.size() >= job.max_entries) {
        index.verdict = WalkVerdict{WalkVerdict::Kind::TooManyEntries, index.files.size()};
        return FileEnd::Stopped;
    }
    if (beyond_libarchive(header)) index.needs_second_decoder = true;
    split = SplitEntry{split_after, facts.name_digest, index.files.size()};
    index.files.push_back(facts);
    return FileEnd::MoreVolumes;
}

}  // namespace

// The block after the signature must be the main header of an archive whose headers are in
// the clear. Its CRC is left to the walk.
MainHeader check_rar4_main_header(WindowedFile& file) {
    const auto head = file.read(0, 12, 12);
    if (!head || head->size() < 12 || static_cast<unsigned char>((*head)[9]) != kRar4MainBlock) {
        refuse(RunStatus::CorruptArchive, "Missing RAR main header");
    }
    const unsigned flags = static_cast<unsigned char>((*head)[10]) |
                           (static_cast<unsigned>(static_cast<unsigned char>((*head)[11])) << 8);
    if (flags & kEncryptedHeadersFlag) refuse(RunStatus::Encrypted, "Encrypted RAR headers");
    MainHeader main;
    main.volume = (flags & kVolumeFlag) != 0;
    main.first_volume = (flags & kFirstVolumeFlag) != 0;
    main.new_numbering = (flags & kNewNumberingFlag) != 0;
    return main;
}

FileEnd walk_rar4_file(const Job& job, WindowedFile& file, const MainHeader& main,
                       RarHeaderIndex& index, SplitEntry& split,
                       std::optional<std::uint64_t>& end_number) {
    Rar4Blocks blocks(file);
    Rar4Block block;
    for (;;) {
        check_cancelled(job);
        switch (blocks.next(block)) {
            case Rar4Blocks::Step::End:
                if (block.type == kRar4EndBlock && block.volume_number) {
                    end_number = *block.volume_number;
                }
                // RAR 2.x volumes end without an end block: an entry that goes on tells.
                if (main.volume && (split.open || (block.type == kRar4EndBlock &&
                                                   (block.flags & kRar4NextVolumeFlag)))) {
                    return FileEnd::MoreVolumes;
                }
                return FileEnd::Last;
            case Rar4Blocks::Step::Damaged:
                index.verdict =
                    WalkVerdict{WalkVerdict::Kind::UnreadableHeader, index.files.size()};
                return FileEnd::Stopped;
            case Rar4Blocks::Step::Block:
                break;
        }
        if (block.type == kRar4MainBlock && (block.flags & kRar4MainSolidFlag)) {
            index.needs_second_decoder = true;
        }
        if (!block.file) continue;
        const FileEnd end = file_block(job, *block.file, main.volume, index, split);
        if (end != FileEnd::MoreVolumes) return end;
    }
}

}  // namespace brenmoor::core
