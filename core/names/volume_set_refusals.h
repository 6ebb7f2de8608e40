#pragma once

// Why a volume set is refused, and the core's English text for it, which the programs read
// back to tell a person what to do. One place for both directions, so they cannot drift
// apart. Plain C++.

#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::volumes {

enum class SetProblem {
    MissingVolume,  // a volume the set needs is not beside the others
    ForeignVolume,  // a file named as the set's volume is another set's, or out of its place
    BeyondTheEnd,   // the file chosen comes after the set's last volume
    WholeOnly,      // solid or older than RAR 2.9: readable only by the second decoder, whole
};

struct SetRefusal {
    SetProblem problem;
    std::string volume;  // the volume named; for BeyondTheEnd, the set's last
    std::string chosen;  // BeyondTheEnd only: the file chosen

    friend bool operator==(const SetRefusal&, const SetRefusal&) = default;
};

// "Volume Film.part3.rar is missing", as the core says it.
std::string refusal_text(const SetRefusal& refusal);

// The refusal a core text tells of; none for any other text.
std::optional<SetRefusal> read_refusal(std::string_view text);

}  // namespace brenmoor::volumes
