#pragma once

#include <string_view>

namespace brenmoor::texts {

// One thing said to a person, in English, the source text other languages are translated
// from, and in Russian, the language both programs speak today. Either is byte for byte as
// written.
struct Sentence {
    std::string_view english;
    std::string_view russian;
};

}  // namespace brenmoor::texts
