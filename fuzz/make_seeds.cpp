// Writes a handful of small, valid and nearly valid RAR4 and RAR5 archives as fuzzing seeds.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/padded_archives.h"
#include "tests/support/rar_writer.h"

using namespace brenmoor::testing;

// Takes one argument, the folder to write to, and answers any other count with the usage line and
// exit code 64. Each seed is described as a RarArchive, turned into bytes by write_rar4 or
// write_rar5 and stored under a fixed name, so a later run into the same folder reuses the same
// names.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR\n", argv[0]);
        return 64;
    }
    const std::filesystem::path dir = argv[1];
    // Creates missing parent folders too and accepts a folder that already exists; a failure
    // throws, and nothing here catches it.
    std::filesystem::create_directories(dir);

    RarArchive plain{{directory_entry("d"), file_entry("d/a.txt", "alpha"),
                      file_entry("b.bin", std::string(300, '\x01'))}};
    RarEntry secret = file_entry("secret", "0123456789abcdef");
    secret.encrypted = true;
    RarEntry link = file_entry("link", "");
    link.link = LinkKind::Symlink;
    link.link_target = "d/a.txt";
    RarEntry windows = file_entry("Папка\\файл.txt", "windows");
    windows.host = HostOs::Windows;
    RarEntry liar = file_entry("liar", "longer than declared");
    // The data is 20 bytes long, so the header understates it by 17.
    liar.declared_size = 3;
    RarArchive odd{{windows, liar}};
    RarArchive no_end{{file_entry("x", "y")}};
    no_end.end_block = false;

    int n = 0;
    // Each archive is written in both formats under one number: plain gives rar4-0.rar and
    // rar5-0.rar, odd takes 1 and no_end takes 2.
    for (const RarArchive* archive : {&plain, &odd, &no_end}) {
        write_file(dir / ("rar4-" + std::to_string(n) + ".rar"), write_rar4(*archive));
        write_file(dir / ("rar5-" + std::to_string(n) + ".rar"), write_rar5(*archive));
        ++n;
    }
    write_file(dir / "rar5-secret.rar", write_rar5(RarArchive{{secret}}));
    write_file(dir / "rar4-secret.rar", write_rar4(RarArchive{{secret}}));
    write_file(dir / "rar5-link.rar", write_rar5(RarArchive{{link}}));
    write_file(dir / "rar4-link.rar", write_rar4(RarArchive{{link}}));

    // The second decoder's path: solid, compressed by RAR 2.0, and a header only it accepts.
    RarArchive solid = plain;
    // Set on a copy, because plain is used again below for the file copies.
    solid.rar4_main_flags = 0x0008;
    write_file(dir / "rar4-solid.rar", write_rar4(solid));
    RarEntry old = file_entry("old", std::string(64, '\x55'));
    old.rar4_version = 20;
    old.rar4_method = 0x33;
    write_file(dir / "rar4-v20.rar", write_rar4(RarArchive{{windows, old}}));
    RarEntry odd_time = file_entry("odd-time", "x");
    odd_time.rar4_extra_flags = 0x1000;
    write_file(dir / "rar4-retry.rar",
               write_rar4(RarArchive{{file_entry("a", "alpha"), odd_time}}));

    // RAR5 file copies, resolved through a second reader.
    RarEntry copy = file_entry("copy", "");
    copy.link = LinkKind::FileCopy;
    copy.link_target = "d/a.txt";
    // The copy carries no data of its own; 5 is the length of "alpha", the content of d/a.txt,
    // which stands earlier in the same archive.
    copy.declared_size = 5;
    RarArchive copies = plain;
    copies.entries.push_back(copy);
    write_file(dir / "rar5-copies.rar", write_rar5(copies));

    // Headers with padded numbers, before the faults a reader that lost its way would miss.
    int row = 0;
    for (const PaddedRow& padded : padded_rows()) {
        // Nine files for each row, from rar5-padded-0-2.rar to rar5-padded-0-10.rar for the first.
        // The row number is only a position in padded_rows(), so reordering the rows there renames
        // the seeds.
        for (std::size_t width = 2; width <= 10; ++width) {
            write_file(
                dir / ("rar5-padded-" + std::to_string(row) + "-" + std::to_string(width) + ".rar"),
                padded_case(padded, width).bytes);
        }
        ++row;
    }

    // RAR 2.x comments, Unix-owner sub-blocks and a recovery record.
    RarEntry commented = file_entry("notes.txt", "notes");
    commented.rar4_version = 20;
    commented.rar4_comment = "a file comment";
    commented.rar4_unix_owner = true;
    RarArchive rar2{{commented}};
    rar2.rar4_archive_comment = "an archive comment";
    rar2.rar4_recovery_record = true;
    rar2.end_block = false;
    write_file(dir / "rar4-rar2-blocks.rar", write_rar4(rar2));

    // Protected archives, with the password the fuzzer gives: data only and headers too, each
    // cipher RAR 1.5-4.x knows, RAR5 with and without tweaked checksums.
    RarEncryption fuzz;
    // Must stay equal to kPassword in fuzz/convert_fuzzer.cpp; with another password the fuzzer's
    // second run could not get past the password to the protected data.
    fuzz.password = "fuzz";
    // A base-2 logarithm: 4 means 16 rounds of key derivation, which keeps the repeated fuzzing
    // runs cheap.
    fuzz.rar5_kdf_log2 = 4;
    RarEntry hidden = file_entry("hidden.txt", "protected data of some length");
    hidden.encrypted = true;
    // Only hidden.txt is marked encrypted, so the data-only variant mixes clear and protected
    // entries in one archive.
    RarArchive protected_archive{{file_entry("plain.txt", "clear"), hidden, directory_entry("d")}};
    protected_archive.encryption = fuzz;
    for (const bool headers : {false, true}) {
        RarArchive a = protected_archive;
        a.encrypted_headers = headers;
        const std::string kind = headers ? "headers" : "data";
        write_file(dir / ("rar5-protected-" + kind + ".rar"), write_rar5(a));
        write_file(dir / ("rar4-protected-" + kind + ".rar"), write_rar4(a));
    }
    RarArchive untweaked = protected_archive;
    // Relies on encryption having been filled in on protected_archive before this copy was made.
    untweaked.encryption->rar5_tweaked_checksums = false;
    write_file(dir / "rar5-protected-untweaked.rar", write_rar5(untweaked));
    for (const std::uint8_t version : {std::uint8_t{15}, std::uint8_t{20}}) {
        RarArchive old_cipher = protected_archive;
        // Taken by reference, so the version reaches the archive's own entries, the clear file and
        // the folder included. std::to_string then prints it as a number, giving
        // rar4-protected-v15.rar and rar4-protected-v20.rar.
        for (RarEntry& e : old_cipher.entries)
            e.rar4_version = version;
        write_file(dir / ("rar4-protected-v" + std::to_string(version) + ".rar"),
                   write_rar4(old_cipher));
    }
    return 0;
}
