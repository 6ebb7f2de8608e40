/*
 * Runs a child process on a new pseudo-terminal and gathers what it writes there. The constructor
 * opens the pair and forks; after that both waiting methods alternate between read_some, which
 * appends to output_, and ended, which collects the exit status. A pid_ of -1 means the child has
 * been reaped, and every later kill or wait depends on that mark. The parent keeps the child's
 * side open too, so the terminal settings can still be read after the child has gone.
 */
#include "tests/cli/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace brenmoor::testing {
namespace {

// Counts without overlap, since each search resumes after the last match: "aa" is found twice in
// "aaaa". The part must not be empty, or the search would not advance.
int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& argv, int columns) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 24;
    if (::openpty(&controller_, &terminal_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    // execvp wants a null-terminated array of mutable pointers. These point into argv's strings,
    // and are built before the fork so that the child need not allocate.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::setsid();
        ::ioctl(terminal_, TIOCSCTTY, 0);
        // Standard input, output and error all become the terminal, as for a program started from
        // a shell.
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(terminal_, fd);
        ::close(terminal_);
        ::close(controller_);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(controller_);
    ::close(terminal_);
}

bool TerminalSession::read_some(int milliseconds) {
    pollfd ready{controller_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(controller_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// waitpid reports a finished child only once, so pid_ is cleared then and later calls answer from
// it alone.
bool TerminalSession::ended() {
    if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ < 0;
}

bool TerminalSession::wait_for(const std::string& text, int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count_of(output_, text) < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The child's end is looked at only when 50 ms brought no output. It may have written
        // between that read and its exit, so what remains is drained before the last count.
        if (!read_some(50) && ended()) {
            while (read_some(0)) {
            }
            return count_of(output_, text) >= count;
        }
    }
    return true;
}

void TerminalSession::type(const std::string& keys) {
    if (::write(controller_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("cannot type on the terminal");
}

void TerminalSession::send_signal(int signal) {
    // The guard matters: kill with a pid of -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

termios TerminalSession::settings() const {
    termios now{};
    ::tcgetattr(terminal_, &now);
    return now;
}

ProcessResult TerminalSession::wait() {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended()) {
        read_some(50);
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
            // Marks the killed child as reaped, which ends the loop and keeps the destructor from
            // signalling that pid again.
            pid_ = -1;
        }
    }
    while (read_some(0)) {
    }
    // Death by a signal follows the shell's convention: SIGKILL, 9, gives 137.
    result.exit_code = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    result.output = output_;
    return result;
}

bool echoes(const termios& settings) {
    return (settings.c_lflag & ECHO) != 0;
}

}  // namespace brenmoor::testing
