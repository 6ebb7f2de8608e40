#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "texts/sentence.h"

namespace brenmoor::texts {

// What is said about one status of brenmoor_run.
struct StatusTexts {
    Sentence words;                    // what it means, in a few words, for lists
    std::optional<Sentence> sentence;  // what a person is told; none after success
};

// The texts of the status brenmoor_run answered with `code`; none for a number the header does
// not list (a library newer than the program). The one table of what each status is told
// with: its switch names every brenmoor_status and has no default, so a status added to the
// header is a compile error here until it has its texts.
std::optional<StatusTexts> status_texts(std::int32_t code);

// One status a conversion can fail with and its texts.
struct FailureStatus {
    std::int32_t code;
    StatusTexts texts;
};

// Every failure status in order, for lists: they are numbered without gaps after success.
std::vector<FailureStatus> failure_statuses();

// What a person is told after a conversion ended with `code`: its status's sentence, and for a
// number no status has, the one of a damaged archive; none after success.
std::optional<Sentence> status_sentence(std::int32_t code);

// brenmoor-convert's refusal to write over a file that is already there.
inline constexpr Sentence kOutputExists{
    "A file with this name already exists; it will not be replaced. Give another name.",
    "Файл с таким именем уже есть, он не будет заменён. Укажите другое имя.",
};

}  // namespace brenmoor::texts
