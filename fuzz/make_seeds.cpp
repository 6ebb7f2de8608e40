// Writes a handful of small, valid and nearly valid RAR4 and RAR5 archives as fuzzing seeds.

#include <cstdio>
#include <filesystem>
#include <string>

#include "rar_writer.h"

using namespace brenmoor::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR\n", argv[0]);
        return 64;
    }
    const std::filesystem::path dir = argv[1];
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
    liar.declared_size = 3;
    RarArchive odd{{windows, liar}};
    RarArchive no_end{{file_entry("x", "y")}};
    no_end.end_block = false;

    int n = 0;
    for (const RarArchive* archive : {&plain, &odd, &no_end}) {
        write_file(dir / ("rar4-" + std::to_string(n) + ".rar"), write_rar4(*archive));
        write_file(dir / ("rar5-" + std::to_string(n) + ".rar"), write_rar5(*archive));
        ++n;
    }
    write_file(dir / "rar5-secret.rar", write_rar5(RarArchive{{secret}}));
    write_file(dir / "rar4-secret.rar", write_rar4(RarArchive{{secret}}));
    write_file(dir / "rar5-link.rar", write_rar5(RarArchive{{link}}));
    write_file(dir / "rar4-link.rar", write_rar4(RarArchive{{link}}));
    return 0;
}
