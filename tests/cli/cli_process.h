#pragma once

// brenmoor-convert started as a user starts it, under the language settings a test gives.

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/requirements.h"

namespace brenmoor::testing {

inline const std::string kProgram = BRENMOOR_CONVERT;
inline const std::string kRussian = "ru_RU.UTF-8";

// The program's command line under exactly the settings given ("LANG=…"): what the test's own
// environment says about the language, and any password it holds, is removed first.
std::vector<std::string> with_language(const std::vector<std::string>& settings,
                                       const std::vector<std::string>& args);

// In English, as under the C locale.
ProcessResult convert_cli(const std::vector<std::string>& args);

// In Russian, under the Russian locale.
ProcessResult convert_cli_in_russian(const std::vector<std::string>& args);

bool have_locale(const std::string& name);
bool names_russian_locale(const std::vector<std::string>& settings);

bool contains(const std::string& text, const std::string& part);

// A test's name from its case's words: letters and digits, the rest '_'.
std::string case_name(std::string what);

// script runs the command on a pseudo-terminal of `columns` columns.
ProcessResult run_on_terminal(const std::vector<std::string>& args, int columns = 80);

}  // namespace brenmoor::testing

#define REQUIRE_RUSSIAN_LOCALE()                                                       \
    BRENMOOR_REQUIRE(::brenmoor::testing::have_locale(::brenmoor::testing::kRussian), \
                     "the locale " + ::brenmoor::testing::kRussian)
