// Writes the statuses brenmoor-convert can fail with, for its manual pages, from the one table
// of texts/, so a status added there reaches the pages by itself:
//
//   brenmoor_exit_statuses en|ru OUTPUT
//       one line per failure status: its number, a tab and its few words in that language.

#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "texts/status_texts.h"

namespace {

int write_statuses(bool russian, const char* output) {
    std::ofstream out(output, std::ios::binary);
    for (const auto& [code, texts] : brenmoor::texts::failure_statuses())
        out << code << '\t' << (russian ? texts.words.russian : texts.words.english) << '\n';
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 2 || (args[0] != "en" && args[0] != "ru")) {
        std::cerr << "usage: brenmoor_exit_statuses en|ru OUTPUT\n";
        return 2;
    }
    if (write_statuses(args[0] == "ru", argv[2]) != 0) {
        std::cerr << "brenmoor_exit_statuses: cannot write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
