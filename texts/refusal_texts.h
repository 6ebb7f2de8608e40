#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/names/volume_set_refusals.h"
#include "texts/sentence.h"

namespace brenmoor::texts {

// What each refused volume set is told with: what is wrong and what to do. "%s" stands for the
// volume named (the set's last, where the chosen file comes after it).
Sentence set_refusal_sentence(volumes::SetProblem problem);

// Every set refusal's sentence, for the catalogues.
std::array<Sentence, 4> set_refusal_sentences();

// What a person is told when a conversion ended with `code` and the core's `detail`: the
// status's own sentence, or for a refused volume set the sentence of what is wrong with the
// volume it names. `value` is what "%s" in the sentence stands for.
struct Told {
    Sentence sentence;
    std::string value;
};
std::optional<Told> refusal_told(std::int32_t code, std::string_view detail);

}  // namespace brenmoor::texts
