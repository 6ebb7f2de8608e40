/*
 * Starts a program without a shell, gathers its output and turns its end into an exit code. The
 * constructor spawns the child with both output streams on one pipe, and wait drains that pipe
 * before it reaps the child. pid_ tells whether a child is still to be reaped: wait resets it to
 * -1, so the destructor kills only a child nobody waited for.
 */
#include "tests/support/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace brenmoor::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawnp reports failure through its return value, not errno. argv must not be empty, as
    // its first item names the program.
    const int spawned = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end open, wait would never see the end of the output.
    close(pipe_fds[1]);
    if (spawned != 0) {
        // The destructor does not run when the constructor throws, so the read end is closed here.
        close(pipe_fds[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    output_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait();
    }
}

void ChildProcess::send_signal(int signal) {
    kill(pid_, signal);
}

ProcessResult ChildProcess::wait() {
    ProcessResult result;
    char buffer[4096];
    ssize_t n = 0;
    // Reading comes before waitpid, because a child with more output than the pipe holds would
    // block and never exit.
    while ((n = read(output_fd_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(output_fd_);
    output_fd_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A child killed by SIGKILL, signal 9, gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProcessResult run_process(const std::vector<std::string>& argv) {
    return ChildProcess(argv).wait();
}

bool have_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace brenmoor::testing
