#include "core/src/job.h"
#include "core/src/rar4_block.h"
#include "core/src/rar_header_index.h"
#include "core/src/windowed_file.h"

namespace brenmoor::core {
namespace {

// libarchive decodes RAR 2.9 and later compression only.
constexpr std::uint8_t kFirstLibarchiveVersion = 29;

bool beyond_libarchive(const Rar4FileHeader& file) {
    return file.solid() || (!file.stored() && file.unpack_version < kFirstLibarchiveVersion);
}

}  // namespace

void walk_rar4_headers(const Job& job, WindowedFile& file, RarHeaderIndex& index) {
    Rar4Blocks blocks(file);
    Rar4Block block;
    for (;;) {
        check_cancelled(job);
        switch (blocks.next(block)) {
            case Rar4Blocks::Step::End:
                index.chain_intact = true;
                return;
            case Rar4Blocks::Step::Damaged:
                return;
            case Rar4Blocks::Step::Block:
                break;
        }
        if (block.type == kRar4MainBlock && (block.flags & kRar4MainSolidFlag)) {
            index.needs_second_decoder = true;
        }
        if (!block.file) continue;
        if (index.files.size() >= job.max_entries) {
            index.verdict = WalkVerdict{WalkVerdict::Kind::TooManyEntries, index.files.size()};
            return;
        }
        const Rar4FileHeader& header = *block.file;
        if (beyond_libarchive(header)) index.needs_second_decoder = true;
        FileHeaderFacts facts;
        facts.unpacked_size = header.unpacked_size;
        facts.data_crc = header.data_crc;
        facts.stored = header.stored();
        index.files.push_back(std::move(facts));
    }
}

}  // namespace brenmoor::core
