/*
 * Builds small RAR5 archives in which one file header has an overlong number, together with the
 * status, error or files a correct conversion gives. A row picks the number, the entry that
 * carries it and what follows, and the width comes from the caller.
 */
#include "tests/support/padded_archives.h"

#include "tests/support/rar_entries.h"

namespace brenmoor::testing {

PaddedCase padded_case(const PaddedRow& row, std::size_t width) {
    const std::string alpha = "alpha data";
    RarArchive archive{{file_entry("a", alpha)}};
    std::map<std::string, std::string> tree{{"a", alpha}};
    if (row.padded_second) {
        archive.entries.push_back(file_entry("b", "bravo"));
        tree["b"] = "bravo";
    }
    // Pads the last entry so far, so this has to come before the switch appends what follows.
    archive.entries.back().rar5_padding = Rar5Padding{row.number, width};
    PaddedCase c;
    switch (row.then) {
        case PaddedThen::EncryptedEntry:
            archive.entries.push_back(encrypted(file_entry("secret", "hidden bytes")));
            c.status = 5;
            c.error = "Archive contains encrypted entries";
            break;
        case PaddedThen::FileCopy:
            archive.entries.push_back(copy_of("copy", "a", alpha.size()));
            tree["copy"] = alpha;
            // Set only where the conversion succeeds; the refused cases leave the tree empty.
            c.tree = tree;
            break;
        case PaddedThen::CutTail: {
            archive.end_block = false;
            const std::string before = write_rar5(archive);
            archive.entries.push_back(file_entry("tail", "tail data"));
            // Neither archive has an end block, so `before` measures everything ahead of the tail
            // and the cut falls six bytes into that entry.
            c.bytes = write_rar5(archive).substr(0, before.size() + 6);
            c.status = 7;
            c.error = "Truncated RAR5 archive";
            // Returns early, as the shared ending would replace the cut bytes with the whole
            // archive.
            return c;
        }
        case PaddedThen::DamagedData: {
            RarEntry damaged = file_entry("damaged", "these bytes changed");
            damaged.data_crc = crc32_of("the bytes stored");
            archive.entries.push_back(damaged);
            c.status = 7;
            c.error = "File CRC error";
            break;
        }
    }
    c.bytes = write_rar5(archive);
    return c;
}

std::vector<PaddedRow> padded_rows() {
    std::vector<PaddedRow> rows;
    for (const Rar5Number number :
         {Rar5Number::HeaderSize, Rar5Number::Type, Rar5Number::Flags, Rar5Number::DataSize}) {
        for (const PaddedThen then : {PaddedThen::EncryptedEntry, PaddedThen::FileCopy,
                                      PaddedThen::CutTail, PaddedThen::DamagedData}) {
            rows.push_back({number, then, false});
        }
        // Five rows for each of the four numbers, 20 in all.
        rows.push_back({number, PaddedThen::EncryptedEntry, true});
    }
    return rows;
}

}  // namespace brenmoor::testing
