// Writes the message catalogue entries brenmoor-convert shares with the desktop program from
// the one table of texts/, so a shared sentence is never copied into a catalogue by hand:
//
//   brenmoor_shared_catalogue ru HAND_WRITTEN.po OUTPUT.po
//       the hand-written catalogue of the command line's own messages, followed by each
//       shared English text with its Russian;
//   brenmoor_shared_catalogue template OUTPUT.pot
//       every text the command line translates from that table, untranslated, to check
//       catalogues against.

#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "texts/byte_size_text.h"
#include "texts/refusal_texts.h"
#include "texts/status_texts.h"

namespace {

using brenmoor::texts::Sentence;

// What the table says in both languages, each English text once.
std::vector<Sentence> shared_sentences() {
    std::vector<Sentence> sentences;
    std::set<std::string_view> seen;
    const auto add = [&](const Sentence& sentence) {
        if (seen.insert(sentence.english).second) sentences.push_back(sentence);
    };
    for (const auto& [code, said] : brenmoor::texts::failure_statuses()) {
        add(said.words);
        add(*said.sentence);
    }
    for (const Sentence& sentence : brenmoor::texts::refusal_sentences())
        add(sentence);
    add(brenmoor::texts::kOutputExists);
    for (const Sentence& unit : brenmoor::texts::kByteUnits)
        add(unit);
    return sentences;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

void write_entry(std::ostream& out, std::string_view english, std::string_view translation) {
    out << "\n#. texts/\nmsgid " << quoted(english) << "\nmsgstr " << quoted(translation)
        << "\n";
}

int write_russian(const char* hand_written, const char* output) {
    std::ifstream in(hand_written, std::ios::binary);
    std::ofstream out(output, std::ios::binary);
    if (!in || !out) return 1;
    out << in.rdbuf();
    for (const Sentence& sentence : shared_sentences())
        write_entry(out, sentence.english, sentence.russian);
    return out ? 0 : 1;
}

int write_template(const char* output) {
    std::ofstream out(output, std::ios::binary);
    if (!out) return 1;
    out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const Sentence& sentence : shared_sentences())
        write_entry(out, sentence.english, "");
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    int status = 2;
    if (args.size() == 3 && args[0] == "ru") status = write_russian(argv[2], argv[3]);
    if (args.size() == 2 && args[0] == "template") status = write_template(argv[2]);
    if (status == 2) {
        std::cerr << "usage: brenmoor_shared_catalogue ru HAND_WRITTEN.po OUTPUT.po\n"
                     "       brenmoor_shared_catalogue template OUTPUT.pot\n";
    } else if (status != 0) {
        std::cerr << "brenmoor_shared_catalogue: cannot read or write the catalogue\n";
    }
    return status;
}
