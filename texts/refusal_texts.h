#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/sentence.h"

namespace brenmoor::texts {

// What each refusal the core names beyond its status (a brenmoor_refusal_kind) is told with: what is
// wrong and what to do. "%s" stands for the volume named (the set's last, where the chosen file
// comes after it). None for BRENMOOR_REFUSAL_NONE and numbers the header does not list.
std::optional<Sentence> refusal_sentence(std::int32_t refusal);

// Every such sentence, for the catalogues.
std::vector<Sentence> refusal_sentences();

// What a person is told when a conversion ended with `code`, the core's `refusal` and the
// `volume` it names: the refusal's own sentence, else the status's. `value` is what "%s" in the
// sentence stands for.
struct Told {
    Sentence sentence;
    std::string value;
};
std::optional<Told> refusal_told(std::int32_t code, std::int32_t refusal, std::string_view volume);

}  // namespace brenmoor::texts
