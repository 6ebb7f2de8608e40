/*
 * Reads a file name into one or more candidate numbering schemes, then generates the sibling names
 * of a candidate and asks the caller's `exists` which of them are there. Matching is done on a
 * lower-cased copy, while the stored pieces are cut from the original name, so generated names
 * keep its letter case. A position counts from 0 within the set and is the volume's number less
 * the set's first number; parsing, `name_at` and the search all rely on that relation.
 */
#include "core/names/volume_names.h"

#include <algorithm>

namespace brenmoor::volumes {
namespace {

// Folds ASCII letters only, byte for byte: the result keeps its length, so an offset found in it
// is valid in the original name, and the bytes of other UTF-8 characters pass unchanged.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The digits right before `end` in `text`: where they start, or `end` when there are none.
std::size_t digits_before(const std::string& text, std::size_t end) {
    // For "Film.part12.rar" and `end` 11, the dot of ".rar", the scan stops at 9, where "12"
    // starts.
    std::size_t start = end;
    while (start > 0 && is_digit(text[start - 1]))
        --start;
    return start;
}

// padded(7, 3) is "007". A number with more digits than `width` comes back whole, which is how
// `name_at` notices the end of a scheme.
std::string padded(std::size_t number, std::size_t width) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Nine letters with 100 numbers each, so 900 volumes can follow the first one.
constexpr std::size_t kOldStyleLetters = 'z' - 'r' + 1;  // .r00 to .z99

}  // namespace

std::vector<VolumeName> VolumeName::parse(const std::string& file_name) {
    std::vector<VolumeName> readings;
    const std::string folded = lower(file_name);
    if (ends_with(folded, ".rar")) {
        const std::size_t extension_at = file_name.size() - 4;
        const std::size_t digits_at = digits_before(file_name, extension_at);
        const std::size_t width = extension_at - digits_at;
        // At most nine digits, so std::stoul cannot go out of range even where unsigned long has
        // 32 bits.
        if (width > 0 && width <= 9) {
            const std::size_t number = std::stoul(file_name.substr(digits_at, width));
            // Number 0 is refused because this reading keeps the default first number 1, and
            // `position()` would wrap around below zero.
            if (digits_at >= 5 && folded.compare(digits_at - 5, 5, ".part") == 0 && number > 0) {
                VolumeName name;
                name.scheme_ = Scheme::Parts;
                name.stem_ = file_name.substr(0, digits_at - 5);
                name.part_word_ = file_name.substr(digits_at - 5, 5);
                name.extension_ = file_name.substr(extension_at);
                name.width_ = width;
                name.number_ = number;
                readings.push_back(name);
            } else if (width == 3 && digits_at >= 1 && file_name[digits_at - 1] == '.') {
                VolumeName name;
                name.scheme_ = Scheme::Numbered;
                name.stem_ = file_name.substr(0, digits_at - 1);
                name.extension_ = file_name.substr(extension_at);
                name.width_ = 3;
                name.number_ = number;
                // "data.000.rar" can only belong to a set starting at 0. Any other number is first
                // taken as counting from 1, and `starting_at_zero` supplies the other reading.
                name.first_number_ = number == 0 ? 0 : 1;
                readings.push_back(name);
            }
        }
        // A name ending in ".rar" is also read as the first volume of an old-style set. This
        // reading goes last, so a part or numbered reading stays in front, where `volume_set_name`
        // looks.
        VolumeName name;
        name.scheme_ = Scheme::OldStyle;
        name.stem_ = file_name.substr(0, extension_at);
        name.extension_ = file_name.substr(extension_at);
        name.upper_case_ = file_name[extension_at + 1] == 'R';
        name.number_ = 0;
        name.first_number_ = 0;
        readings.push_back(name);
        return readings;
    }
    // NAME.r00 ... NAME.z99: the volumes after NAME.rar.
    const std::size_t size = folded.size();
    if (size >= 4 && folded[size - 4] == '.' && folded[size - 3] >= 'r' &&
        folded[size - 3] <= 'z' && is_digit(folded[size - 2]) && is_digit(folded[size - 1])) {
        const char letter = folded[size - 3];
        VolumeName name;
        name.scheme_ = Scheme::OldStyle;
        name.stem_ = file_name.substr(0, size - 4);
        // The folded letter differs from the original one only if that was upper case.
        name.upper_case_ = file_name[size - 3] != letter;
        name.extension_ = name.upper_case_ ? ".RAR" : ".rar";
        name.first_number_ = 0;
        // 0 is kept for NAME.rar, so .r00 is 1, .r99 is 100 and .s06 is 1 + 100 + 6 = 107.
        name.number_ = 1 + static_cast<std::size_t>(letter - 'r') * 100 +
                       static_cast<std::size_t>(std::stoi(folded.substr(size - 2)));
        readings.push_back(name);
    }
    return readings;
}

std::optional<std::string> VolumeName::name_at(std::size_t position) const {
    const std::size_t number = first_number_ + position;
    switch (scheme_) {
        case Scheme::Parts:
        case Scheme::Numbered: {
            const std::string digits = padded(number, width_);
            // The width is fixed across a set: after "Film.part9.rar" the number 10 needs two
            // digits, so the names end there.
            if (digits.size() > width_) return std::nullopt;
            return stem_ + (scheme_ == Scheme::Parts ? part_word_ : ".") + digits + extension_;
        }
        case Scheme::OldStyle:
            break;
    }
    if (position == 0) return stem_ + extension_;
    // The inverse of the numbering in `parse`: position 107 gives index 106, hence letter 's' and
    // digits "06".
    const std::size_t index = position - 1;
    if (index >= kOldStyleLetters * 100) return std::nullopt;
    const char letter = static_cast<char>((upper_case_ ? 'R' : 'r') + index / 100);
    return stem_ + "." + letter + padded(index % 100, 2);
}

VolumeName VolumeName::starting_at_zero() const {
    VolumeName name = *this;
    name.first_number_ = 0;
    return name;
}

std::optional<std::string> volume_set_name(const std::string& file_name) {
    const std::vector<VolumeName> readings = VolumeName::parse(file_name);
    if (readings.empty()) return std::nullopt;
    const VolumeName& likeliest = readings.front();
    // A plain NAME.rar may just as well be a single archive, so it is not reported as a set;
    // NAME.r00 has position 1 and is.
    if (likeliest.scheme() == Scheme::OldStyle && likeliest.position() == 0) return std::nullopt;
    return likeliest.set_name();
}

namespace {

// The volumes of one reading found from the first on, up to the first that is not there.
std::vector<std::string> found_from_first(const VolumeName& reading,
                                          const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> found;
    // The loop ends even if `exists` accepts every name, because `name_at` runs out at the
    // scheme's last volume.
    for (std::size_t position = 0;; ++position) {
        const std::optional<std::string> name = reading.name_at(position);
        if (!name || !exists(*name)) break;
        found.push_back(*name);
    }
    return found;
}

}  // namespace

std::vector<std::string> volumes_beside(const std::string& file_name,
                                        const std::function<bool(const std::string&)>& exists) {
    // Starting with the given name keeps the result from being empty. A candidate must be strictly
    // longer to replace it, so on a tie the earlier, likelier reading stays.
    std::vector<std::string> best{file_name};
    for (const VolumeName& parsed : VolumeName::parse(file_name)) {
        // With data.000.rar, data.001.rar and data.002.rar present and "data.001.rar" given,
        // counting from 1 finds two volumes and counting from 0 finds three, so the second reading
        // wins.
        for (const VolumeName& reading : {parsed, parsed.starting_at_zero()}) {
            std::vector<std::string> found = found_from_first(reading, exists);
            // The set must reach the name given, or it is not that name's set.
            if (found.size() > best.size() && found.size() > reading.position()) {
                best = std::move(found);
            }
        }
    }
    return best;
}

}  // namespace brenmoor::volumes
