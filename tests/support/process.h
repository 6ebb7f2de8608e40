#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace brenmoor::testing {

struct ProcessResult {
    int exit_code = -1;  // 128 + signal number when a signal ended it
    std::string output;  // standard output and standard error together
};

// A program started with an argument list (no shell), its output collected through a pipe.
class ChildProcess {
  public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send_signal(int signal);
    ProcessResult wait();  // reads all output, then reaps the process

  private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
};

// Runs a program and waits for it.
ProcessResult run_process(const std::vector<std::string>& argv);

// Whether a program of that name is on PATH.
bool have_program(const std::string& name);

}  // namespace brenmoor::testing
