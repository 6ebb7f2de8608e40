#pragma once

// The one way both systems read a password's line: a byte at a time, so nothing after the line
// is taken from a pipe, every byte straight into the SecretText and the one byte held wiped.

#include <cerrno>
#include <system_error>

#include "cli/secret_input.h"
#include "cli/secret_text.h"

namespace brenmoor::cli {

// Reads up to a line end, the end of the input or a failure, into `line`. `read_byte(byte)`
// answers as the system's read of one byte does (1, 0 at the end, else below 0 with errno set);
// `stop` tells whether a read interrupted by a signal ends the reading.
template <typename ReadByte, typename Stop>
LineRead read_line_with(ReadByte read_byte, SecretText& line, Stop stop) {
    bool any = false;
    char byte = 0;
    const WipedOnExit<char> wiped(byte);
    for (;;) {
        const auto n = read_byte(byte);
        if (n == 1) {
            if (byte == '\n') break;
            line.push_back(byte);
            any = true;
            continue;
        }
        if (n == 0) {
            if (!any) return {LineRead::End::Nothing, {}};
            break;
        }
        if (errno != EINTR) {
            return {LineRead::End::Failed, std::error_code(errno, std::generic_category())};
        }
        if (stop()) return {LineRead::End::Interrupted, {}};
    }
    line.end_line();
    return {LineRead::End::Line, {}};
}

}  // namespace brenmoor::cli
