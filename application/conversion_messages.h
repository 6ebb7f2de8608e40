#pragma once

// The workflow's user-facing texts that do not need Qt, shared by the application and the
// command-line converter so both say the same thing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::application {

// The Russian sentence shown for a failed conversion's status; none for a cancellation.
std::optional<std::string_view> archive_error(std::int32_t code);

// What brenmoor-convert says when it stops on request, and when the ZIP's name is taken.
std::string_view cancelled_sentence();
std::string_view output_exists_sentence();

// The suggested ZIP name for an archive name: one final ".rar" (any letter case) becomes ".zip";
// any other name gets ".zip" appended. No archive at all gives "archive.zip".
std::string output_name(std::optional<std::string_view> archive_name);

}  // namespace brenmoor::application
