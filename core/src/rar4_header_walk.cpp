#include <archive_entry.h>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/rar4_block.h"
#include "core/src/rar4_entry.h"
#include "core/src/rar4_format.h"
#include "core/src/rar_header_index.h"
#include "core/src/rar_signatures.h"
#include "core/src/archive_bytes.h"

namespace brenmoor::core {
namespace {

using namespace rar4;

// libarchive decodes RAR 2.9 and later compression only.
bool beyond_libarchive(const Rar4FileHeader& file) {
    return file.has(FHD_SOLID) || (!file.stored() && file.unpack_version < VERSION_29);
}

FileHeaderFacts facts_of(const Rar4FileHeader& header) {
    FileHeaderFacts facts;
    facts.unpacked_size = header.unpacked_size;
    facts.data_crc = header.data_crc;
    facts.stored = header.stored();
    facts.directory = header.has(FHD_DIRECTORY);
    facts.file_type = rar4_reader_mode(header) & AE_IFMT;
    facts.windows_time = rar4_windows_time(header);
    if (const auto name = rar4_reader_name(header)) {
        facts.name_digest = name_digest(*name);
        facts.name_known = true;
    }
    facts.dos_name = rar4_name_in_dos_code_page(header);
    return facts;
}

// A file header: in a set the next part of the entry the volume before ended with, or a new
// entry.
HeaderStep file_block(const Job& job, ArchiveBytes& bytes, const Rar4FileHeader& header,
                      bool volume, RarHeaderIndex& index, SplitEntry& split) {
    const FileHeaderFacts facts = facts_of(header);
    const std::optional<ProtectionFacts> protection = bytes.protection_at(header.offset);
    const bool split_after = header.has(FHD_SPLIT_AFTER);
    if (const auto part = follow_split_entry(volume, header.has(FHD_SPLIT_BEFORE), split_after,
                                             facts, protection, index, split)) {
        return *part;
    }
    if (index.files.size() >= job.max_entries) {
        index.verdict = WalkVerdict{WalkVerdict::Kind::TooManyEntries, index.files.size()};
        return HeaderStep::Stopped;
    }
    if (beyond_libarchive(header)) index.needs_second_decoder = true;
    if (header.has(FHD_PASSWORD)) index.protected_entries = true;
    add_entry(facts, protection, split_after, index, split);
    return HeaderStep::GoOn;
}

// How a file's blocks end: an end block says whether another volume follows; RAR 2.x writes
// none, so there only an entry that goes on tells, or else the next volume's presence.
FileWalk volume_end(const Rar4Block& block, const MainHeader& main, const SplitEntry& split) {
    const bool end_block = block.type == ENDARC_HEAD;
    FileWalk walk;
    if (end_block) walk.end_number = block.volume_number;
    if (!main.volume) {
        walk.end = FileEnd::Last;
    } else if (split.open || (end_block && block.has(EARC_NEXT_VOLUME))) {
        walk.end = FileEnd::MoreVolumes;
    } else {
        walk.end = end_block ? FileEnd::Last : FileEnd::Unmarked;
    }
    return walk;
}

}  // namespace

// The block after the signature must be the main header of an archive whose headers are in
// the clear. Its CRC is left to the walk.
MainHeader check_rar4_main_header(ArchiveBytes& file) {
    // The type and flags are enough here; the size may lie past a short file's end.
    constexpr std::size_t kTypeAndFlags = 5;
    const auto bytes = file.read(kRar4Signature.size(), BASE_SIZE, BASE_SIZE);
    if (!bytes || bytes->size() < kTypeAndFlags) {
        refuse(RunStatus::CorruptArchive, "Missing RAR main header");
    }
    const Rar4Base base = decode_rar4_base(*bytes);
    if (base.type != MAIN_HEAD) refuse(RunStatus::CorruptArchive, "Missing RAR main header");
    const auto has = [&](std::uint16_t flag) { return (base.flags & flag) == flag; };
    MainHeader main;
    main.headers_encrypted = has(MHD_PASSWORD);
    main.volume = has(MHD_VOLUME);
    main.first_volume = has(MHD_FIRSTVOLUME);
    main.new_numbering = has(MHD_NEWNUMBERING);
    return main;
}

FileWalk walk_rar4_file(const Job& job, ArchiveBytes& file, const MainHeader& main,
                        RarHeaderIndex& index, SplitEntry& split) {
    Rar4Blocks blocks(file);
    Rar4Block block;
    for (;;) {
        check_cancelled(job);
        switch (blocks.next(block)) {
            case Rar4Blocks::Step::End:
                return volume_end(block, main, split);
            case Rar4Blocks::Step::Damaged:
                index.verdict =
                    WalkVerdict{WalkVerdict::Kind::UnreadableHeader, index.files.size()};
                return FileWalk{FileEnd::Stopped};
            case Rar4Blocks::Step::Block:
                break;
        }
        if (block.type == MAIN_HEAD && block.has(MHD_SOLID)) index.needs_second_decoder = true;
        if (!block.file) continue;
        const HeaderStep step = file_block(job, file, *block.file, main.volume, index, split);
        if (const auto end = walk_end_at(step)) return *end;
    }
}

}  // namespace brenmoor::core
