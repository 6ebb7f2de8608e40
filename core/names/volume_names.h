#pragma once

// The names WinRAR gives the volumes of a set, for finding a set's volumes from any one of
// them and for naming what is made of the set: NAME.partN.rar (N of one width, from 1),
// NAME.rar then NAME.r00 ... NAME.r99, NAME.s00 ... (the old scheme), and NAME.NNN.rar (from
// 000 or 001). The schemes' own parts are recognised in any letter case; the other volumes are
// named in the letter case of the name given. Plain C++, shared by the core and the programs.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brenmoor::volumes {

enum class Scheme { Parts, Numbered, OldStyle };

// Where a name places its volume in a set, and how the set's other volumes are named.
class VolumeName {
  public:
    // Every way the name can be read, the likeliest first; none for a name no scheme fits.
    static std::vector<VolumeName> parse(const std::string& file_name);

    Scheme scheme() const { return scheme_; }
    // The name of the volume at `position` (0 is the first); nullopt past the scheme's last.
    std::optional<std::string> name_at(std::size_t position) const;
    // Where the parsed name stands in its set, 0 being the first.
    std::size_t position() const { return number_ - first_number_; }
    // The set's name without the volume part: "Film" for "Film.part1.rar".
    const std::string& set_name() const { return stem_; }

    // NAME.NNN.rar sets start at 000 or at 001; what is on disk tells. The same name, read
    // as one of a set that starts at 000.
    VolumeName starting_at_zero() const;

  private:
    Scheme scheme_ = Scheme::Parts;
    std::string stem_;         // everything before the volume part
    std::string part_word_;    // ".part" as written
    std::string extension_;    // ".rar" as written
    bool upper_case_ = false;  // old scheme: "R00" rather than "r00"
    std::size_t width_ = 0;    // digits of the number
    std::size_t number_ = 0;   // the parsed name's number
    std::size_t first_number_ = 1;
};

// The set's name of a file named as a volume of a set ("Film" for "Film.part1.rar", "backup"
// for "backup.r00", "data" for "data.001.rar"); nullopt for any other name, "Backup.rar"
// included, whose name has no volume part.
std::optional<std::string> volume_set_name(const std::string& file_name);

// The names of the volumes of the set `file_name` belongs to, first to last, as far as
// `exists` finds them one after the other from the first, `file_name` among them; only
// `file_name` when no other volume of a set of its name is there. By names alone, for showing
// and guarding a set: the core reads the volumes' headers before it converts one.
std::vector<std::string> volumes_beside(const std::string& file_name,
                                        const std::function<bool(const std::string&)>& exists);

}  // namespace brenmoor::volumes
