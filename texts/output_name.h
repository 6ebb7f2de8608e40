#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::texts {

// The ZIP's name for an archive's file name: a volume of a set gives the set's name
// ("Film.part1.rar", "backup.r00" and "data.001.rar" give "Film.zip", "backup.zip" and
// "data.zip"); otherwise one final ".rar" (any letter case) becomes ".zip" and any other name
// gets ".zip" appended. No archive at all gives "archive.zip".
std::string output_name(std::optional<std::string_view> archive_name);

}  // namespace brenmoor::texts
