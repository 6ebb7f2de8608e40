#pragma once

// The workflow's texts by situation, without Qt, shared by the application and the command-line
// converter so both say the same thing (the sentences themselves: workflow_texts.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::application {

// The Russian sentence shown for a failed conversion's status; none for a cancellation.
std::optional<std::string_view> archive_error(std::int32_t code);

// The suggested ZIP name for an archive name: one final ".rar" (any letter case) becomes ".zip";
// any other name gets ".zip" appended. No archive at all gives "archive.zip".
std::string output_name(std::optional<std::string_view> archive_name);

}  // namespace brenmoor::application
