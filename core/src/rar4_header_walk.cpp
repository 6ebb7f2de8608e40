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
constexpr unsigned kEncryptedHeadersFlag = 0x0080;
constexpr std::uint16_t kDirectoryFlags = 0x00E0;

// The block after the signature must be the main header of an archive that is one file and
// whose headers are in the clear. Its CRC is left to the walk.
void check_main_header(WindowedFile& file) {
    const auto head = file.read(0, 12, 12);
    if (!head || head->size() < 12 || static_cast<unsigned char>((*head)[9]) != kRar4MainBlock) {
        refuse(RunStatus::CorruptArchive, "Missing RAR main header");
    }
    const unsigned flags = static_cast<unsigned char>((*head)[10]) |
                           (static_cast<unsigned>(static_cast<unsigned char>((*head)[11])) << 8);
    if (flags & kVolumeFlag) refuse(RunStatus::MultiVolume, "Multivolume RAR is not supported");
    if (flags & kEncryptedHeadersFlag) refuse(RunStatus::Encrypted, "Encrypted RAR headers");
}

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
    if (const auto name = rar4_reader_name(header)) {
        facts.name_digest = name_digest(*name);
        facts.name_known = true;
    }
    return facts;
}

}  // namespace

void walk_rar4_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index) {
    check_main_header(file);
    const auto verdict = [&](WalkVerdict::Kind kind) {
        index.verdict = WalkVerdict{kind, index.files.size()};
    };
    Rar4Blocks blocks(file);
    Rar4Block block;
    for (;;) {
        check_cancelled(job);
        switch (blocks.next(block)) {
            case Rar4Blocks::Step::End:
                index.complete = true;
                return;
            case Rar4Blocks::Step::Damaged:
                return verdict(WalkVerdict::Kind::UnreadableHeader);
            case Rar4Blocks::Step::Block:
                break;
        }
        if (block.type == kRar4MainBlock && (block.flags & kRar4MainSolidFlag)) {
            index.needs_second_decoder = true;
        }
        if (!block.file) continue;
        if (index.files.size() >= job.max_entries) {
            return verdict(WalkVerdict::Kind::TooManyEntries);
        }
        if (beyond_libarchive(*block.file)) index.needs_second_decoder = true;
        index.files.push_back(facts_of(*block.file));
    }
}

}  // namespace brenmoor::core
