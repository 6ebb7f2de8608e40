#pragma once

// Where brenmoor-convert reads a password from, as the system does it: the terminal with echo
// off, a descriptor, a file and the environment. Every byte goes straight into a SecretText,
// never through a buffer of the C library's.

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/secret_text.h"

namespace brenmoor::cli {

// Whether a person is there to be asked: standard input and standard error (where the question
// is written, as everything the program says) are both terminals.
bool can_ask_on_terminal();

struct LineRead {
    enum class End {
        Line,         // a line was read, or what came before the end of the input
        Nothing,      // the input ended before its first byte
        Interrupted,  // Ctrl+C, or the end of the terminal or session, came (see interruption.h)
        Failed,       // the system's reason is in `error`
    };
    End end = End::Nothing;
    std::error_code error;
};

// Writes `question` on standard error and reads one line typed on standard input's terminal
// into `line`, its echo off; every way out leaves the terminal as it was, a signal that stops
// or ends the program included (stopped, the program asks again when it is continued).
LineRead read_hidden_line(const std::string& question, SecretText& line);

// The first line of an open descriptor, read a byte at a time, so nothing after it is taken
// from a pipe.
LineRead read_first_line(int descriptor, SecretText& line);

// The first line of a file.
LineRead read_first_line(const std::filesystem::path& file, SecretText& line);

// Takes a variable out of the environment into `value`, so no program started later inherits
// it; the environment's own copy is overwritten. False when it was not set.
bool take_from_environment(const char* name, SecretText& value);

}  // namespace brenmoor::cli
