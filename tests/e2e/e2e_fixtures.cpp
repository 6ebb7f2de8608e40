// Writes the archives the end-to-end run chooses in the real dialogs:
//   Backup.rar  a few files in a folder (RAR5)
//   Big.rar     one large file (RAR5), so a conversion runs long enough to be cancelled
//   Old.rar     the same few files as RAR 4.x
//   Secret.rar  an entry protected by a password
//   Notes.rar   text, not an archive at all
//   Film.part1.rar … Film.part3.rar  a set of three volumes (RAR5), a file split across them
// Usage: e2e_fixtures FOLDER

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

namespace fixtures = brenmoor::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: e2e_fixtures FOLDER\n", stderr);
        return 64;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);

    const fixtures::RarArchive few{{
        fixtures::directory_entry("Документы"),
        fixtures::file_entry("Документы/отчёт.txt", fixtures::text_like(20000, 1)),
        fixtures::file_entry("Документы/data.bin", fixtures::random_bytes(50000, 2)),
        fixtures::file_entry("readme.txt", "Brenmoor end-to-end fixture\n"),
    }};
    fixtures::write_file(folder / "Backup.rar", fixtures::write_rar5(few));
    fixtures::write_file(folder / "Old.rar", fixtures::write_rar4(few));
    fixtures::write_file(folder / "Big.rar",
                         fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry(
                             "big.bin", fixtures::random_bytes(128u << 20, 3))}}));
    fixtures::RarEntry secret = fixtures::file_entry("secret.txt", "hidden");
    secret.encrypted = true;
    fixtures::write_file(folder / "Secret.rar",
                         fixtures::write_rar5(fixtures::RarArchive{{secret}}));
    fixtures::write_file(folder / "Notes.rar", "Just some notes, not an archive.\n");
    const std::vector<std::string> film = fixtures::write_rar5_volumes(
        fixtures::RarArchive{{fixtures::directory_entry("Фильм"),
                              fixtures::file_entry("Фильм/кадры.txt", fixtures::text_like(30000, 4)),
                              fixtures::file_entry("titles.txt", "The end\n")}},
        12000);
    if (film.size() != 3) {
        std::fprintf(stderr, "the film set has %zu volumes, not 3\n", film.size());
        return 1;
    }
    for (std::size_t i = 0; i < film.size(); ++i) {
        fixtures::write_file(folder / ("Film.part" + std::to_string(i + 1) + ".rar"), film[i]);
    }
    return 0;
}
