/*
 * Forks a child that runs convert and sends the result back through a pipe as text, while the
 * parent collects it under a time limit. The parent reads until the pipe closes or the deadline
 * passes, then reaps the child and decides from its exit status whether to decode the text. encode
 * and decode must agree on one layout: three numbers, a newline, then the error.
 */
#include "tests/support/isolated_conversion.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace brenmoor::testing {
namespace {

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // write may take only part of the bytes, so the rest is offered again; on an error the
    // function gives up silently.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// status, bytes, entries on one line, then the error text.
std::string encode(const ConversionResult& r) {
    return std::to_string(r.status) + " " + std::to_string(r.bytes) + " " +
           std::to_string(r.entries) + "\n" + r.error;
}

ConversionResult decode(const std::string& text) {
    ConversionResult r;
    const std::size_t newline = text.find('\n');
    std::size_t pos = 0;
    // For "7 120 3\nText", stoi stops at position 1, stoull uses the next 4 characters including
    // the space, and the entries are read from position 5.
    r.status = std::stoi(text, &pos);
    std::size_t more = 0;
    r.bytes = std::stoull(text.substr(pos), &more);
    pos += more;
    r.entries = std::stoull(text.substr(pos));
    r.error = text.substr(newline + 1);
    return r;
}

}  // namespace

IsolatedOutcome convert_isolated(const std::filesystem::path& input,
                                 const std::filesystem::path& output, std::chrono::seconds limit,
                                 std::optional<std::uint64_t> max_file_size) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(fds[0]);
        if (max_file_size) {
            signal(SIGXFSZ, SIG_IGN);  // an over-long write then fails with EFBIG
            const rlimit cap{*max_file_size, *max_file_size};
            setrlimit(RLIMIT_FSIZE, &cap);
        }
        write_all(fds[1], encode(convert(input, output)));
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // program.
        _exit(0);
    }
    // The pipe reports its end only when no write end is open, so the parent must drop its own
    // copy.
    close(fds[1]);

    IsolatedOutcome outcome;
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    // A crash or a kill may leave partial text, so only a child that exited with 0 in time is
    // decoded.
    if (!outcome.timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty()) {
        outcome.result = decode(text);
    }
    return outcome;
}

}  // namespace brenmoor::testing
