#pragma once

#include <string>
#include <vector>

namespace brenmoor::testing {

struct ProcessResult {
    int exit_code = -1;
    std::string output;  // standard output and standard error together
};

// Runs a program with an argument list (no shell) and waits for it.
ProcessResult run_process(const std::vector<std::string>& argv);

// Whether a program of that name is on PATH.
bool have_program(const std::string& name);

}  // namespace brenmoor::testing
