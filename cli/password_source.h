#pragma once

// Where brenmoor-convert takes the password of an archive that needs one from, in this order:
// --password-fd or --password-file (one of them may be given), else the environment variable
// BRENMOOR_PASSWORD (unless empty), else the terminal, where it is asked for each archive; off a
// terminal with none of these, nowhere, and the archive is refused as one that needs a password.
// The order puts what this one command names before what the session holds, and asks only where
// nothing was given.

#include <string>

#include "cli/command_line.h"
#include "cli/secret_input.h"
#include "cli/secret_text.h"

namespace brenmoor::cli {

class PasswordSource {
  public:
    enum class Kind { Descriptor, File, Environment, Terminal, Nowhere };

    // Takes BRENMOOR_PASSWORD out of the environment at once, whether it is used or not, so
    // nothing started later inherits it.
    explicit PasswordSource(const CommandLine& line);
    PasswordSource(const PasswordSource&) = delete;
    PasswordSource& operator=(const PasswordSource&) = delete;

    Kind kind() const { return kind_; }

    // The password of a descriptor, a file or the environment, read at the first call (a
    // descriptor's line can be read once) and the same at every later one. Its text is kept
    // until the source is destroyed; an interrupted read is tried again at the next call.
    const SecretText& given(LineRead& read);

    // Asks for the password of `archive` on the terminal, into `typed`.
    LineRead ask(const std::string& archive, SecretText& typed) const;

    // The source in a message about it failing: the file, or the descriptor.
    std::string name() const;

  private:
    Kind kind_ = Kind::Nowhere;
    std::string file_;
    int descriptor_ = -1;
    SecretText given_;
    bool read_ = false;
    LineRead given_read_;
};

}  // namespace brenmoor::cli
