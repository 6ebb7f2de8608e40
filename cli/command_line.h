#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brenmoor::cli {

struct CommandLine {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::Convert;
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    bool quiet = false;
    unsigned threads = 0;  // compressing threads; 0: one per core
    // Where the password of an archive that needs one is read from; one of them at most.
    std::optional<std::string> password_file;
    std::optional<int> password_descriptor;
    bool plain_zip = false;  // the ZIP of a protected archive without a password
    std::string error;       // what was wrong, for UsageError
};

// brenmoor-convert [-o OUTPUT.zip] [-j N] [-q] [--plain-zip]
//                  [--password-file FILE | --password-fd N] INPUT.rar...
// (arguments without the program name)
CommandLine parse_command_line(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace brenmoor::cli
