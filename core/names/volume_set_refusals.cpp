/*
 * Builds the refusal texts and reads them back from the same constants, so a changed wording
 * applies to both directions. Volume names are inserted without quoting, which makes the reading
 * depend on the order of its tests: the fixed sentence first, then the prefix, the two endings,
 * and last the phrase in the middle.
 */
#include "core/names/volume_set_refusals.h"

namespace brenmoor::volumes {
namespace {

constexpr std::string_view kVolume = "Volume ";
constexpr std::string_view kMissing = " is missing";
constexpr std::string_view kForeign = " does not belong here";
constexpr std::string_view kBeyond = " is not part of the set ending with ";
constexpr std::string_view kWholeOnly =
    "Multivolume RAR that is solid or older than RAR 2.9 is not supported";

// The size test comes first because the unsigned subtraction would wrap for a shorter text.
bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string refusal_text(const SetRefusal& refusal) {
    const std::string volume(kVolume);
    switch (refusal.problem) {
        case SetProblem::MissingVolume:
            return volume + refusal.volume + std::string(kMissing);
        case SetProblem::ForeignVolume:
            return volume + refusal.volume + std::string(kForeign);
        case SetProblem::BeyondTheEnd:
            // The chosen file comes first in this sentence and the set's last volume second,
            // unlike the order of the struct's members.
            return volume + refusal.chosen + std::string(kBeyond) + refusal.volume;
        case SetProblem::WholeOnly:
            return std::string(kWholeOnly);
    }
    return {};
}

std::optional<SetRefusal> read_refusal(std::string_view text) {
    // This sentence names no volume and lacks the "Volume " prefix, so the next test would turn it
    // away.
    if (text == kWholeOnly) return SetRefusal{SetProblem::WholeOnly, {}, {}};
    if (text.substr(0, kVolume.size()) != kVolume) return std::nullopt;
    const std::string_view rest = text.substr(kVolume.size());
    // A volume's name may hold any of these words; the ending decides, then the first " is
    // not part of" after the chosen name.
    if (ends_with(rest, kMissing)) {
        return SetRefusal{SetProblem::MissingVolume,
                          std::string(rest.substr(0, rest.size() - kMissing.size())), {}};
    }
    if (ends_with(rest, kForeign)) {
        return SetRefusal{SetProblem::ForeignVolume,
                          std::string(rest.substr(0, rest.size() - kForeign.size())), {}};
    }
    const std::size_t beyond = rest.find(kBeyond);
    if (beyond != std::string_view::npos) {
        // "Volume a.part9.rar is not part of the set ending with a.part3.rar" yields volume
        // "a.part3.rar" and chosen "a.part9.rar".
        return SetRefusal{SetProblem::BeyondTheEnd,
                          std::string(rest.substr(beyond + kBeyond.size())),
                          std::string(rest.substr(0, beyond))};
    }
    return std::nullopt;
}

}  // namespace brenmoor::volumes
