#pragma once

#include <cstdint>
#include <string>

namespace brenmoor::cli {

// "записей: 12 · 3,4 МиБ · 45,1 МиБ/с" while a conversion runs.
std::string progress_text(std::uint64_t entries, std::uint64_t bytes, double seconds);

// "готово: a.rar → a.zip (записей: 12, 3,4 МиБ за 1,2 с)" once it has finished.
std::string summary_text(const std::string& input, const std::string& output, std::uint64_t entries,
                         std::uint64_t bytes, double seconds);

}  // namespace brenmoor::cli
