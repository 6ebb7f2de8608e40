#pragma once

// A program run on a pseudo-terminal of its own, as a person at a terminal runs it: it is the
// terminal's session leader (so Ctrl+C typed there interrupts it), what it writes there is read
// back, what the test types goes to it, and the terminal's settings can be read while it runs
// and after it ended.

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace brenmoor::testing {

class TerminalSession {
  public:
    explicit TerminalSession(const std::vector<std::string>& argv, int columns = 80);
    ~TerminalSession();  // kills the program if it still runs
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Waits until what the program wrote holds `text` `count` times; false when the program
    // ended or 20 seconds went by first.
    bool wait_for(const std::string& text, int count = 1);
    void type(const std::string& keys);
    void send_signal(int signal);
    // The terminal's settings now.
    termios settings() const;
    // Waits for the program to end (60 s at most) and reads what it wrote last.
    ProcessResult wait();
    const std::string& output() const { return output_; }

  private:
    // Reads what is there, waiting up to `milliseconds` for something; false at nothing.
    bool read_some(int milliseconds);
    // Whether the program has ended, its status kept when it has.
    bool ended();

    int controller_ = -1;  // the side the test holds
    int terminal_ = -1;    // the program's side, kept open so its settings stay readable
    pid_t pid_ = -1;       // until it has ended
    int status_ = 0;       // as waitpid gave it
    std::string output_;
};

// Whether the terminal echoes what is typed.
bool echoes(const termios& settings);

}  // namespace brenmoor::testing
