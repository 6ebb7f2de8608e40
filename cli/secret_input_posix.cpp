// Reading a password on POSIX systems.

#include <fcntl.h>
#include <pthread.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "cli/interruption.h"
#include "cli/line_reading.h"
#include "cli/secret_input.h"

namespace brenmoor::cli {
namespace {

// The signals that would stop or end the program while the echo is off: each is only noted
// while the line is read, then acted on with the terminal as it was.
constexpr int kWatched[] = {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU};

// Set by the handler, read and reset by the thread that reads the line.
volatile std::sig_atomic_t noted_signal = 0;

extern "C" void note_signal(int signal) {
    noted_signal = signal;
}

// The watched signals noted instead of acted on while it lives (without SA_RESTART, so a read
// waiting on the terminal returns).
class SignalsNoted {
  public:
    SignalsNoted() {
        noted_signal = 0;
        struct sigaction noting = {};
        noting.sa_handler = note_signal;
        sigemptyset(&noting.sa_mask);
        for (std::size_t i = 0; i < std::size(kWatched); ++i)
            sigaction(kWatched[i], &noting, &before_[i]);
    }
    ~SignalsNoted() {
        for (std::size_t i = 0; i < std::size(kWatched); ++i)
            sigaction(kWatched[i], &before_[i], nullptr);
    }
    SignalsNoted(const SignalsNoted&) = delete;
    SignalsNoted& operator=(const SignalsNoted&) = delete;

  private:
    struct sigaction before_[std::size(kWatched)] = {};
};

LineRead failed(int error) {
    return {LineRead::End::Failed, std::error_code(error, std::generic_category())};
}

// Straight to the terminal: standard error keeps no buffer, so nothing said before is
// overtaken.
void say(const std::string& text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    static_cast<void>(ignored);
}

// Reads up to a line end from `descriptor`; `stop` tells whether an interrupted read ends it.
template <typename Stop>
LineRead read_line(int descriptor, SecretText& line, Stop stop) {
    return read_line_with([descriptor](char& byte) { return ::read(descriptor, &byte, 1); }, line,
                          stop);
}

// The watched signals held back while it lives, let through only while a typed byte is waited
// for or read. A signal that comes while a byte is being handled would otherwise be noted
// between two reads, and the next read would wait for a key the person never presses.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigemptyset(&watched_);
        for (const int signal : kWatched)
            sigaddset(&watched_, signal);
        pthread_sigmask(SIG_BLOCK, &watched_, &open_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &open_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    // One byte typed on the terminal; -1 with EINTR once a watched signal was noted. The wait
    // lets the signals through atomically (pselect), and so does the read, which a program in
    // the background must still be stopped at.
    ssize_t read_byte(int descriptor, char& byte) const {
        if (noted_signal != 0) {
            errno = EINTR;
            return -1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(descriptor, &readable);
        if (::pselect(descriptor + 1, &readable, nullptr, nullptr, nullptr, &open_) < 0) return -1;
        pthread_sigmask(SIG_SETMASK, &open_, nullptr);
        const ssize_t n = ::read(descriptor, &byte, 1);
        const int error = errno;
        pthread_sigmask(SIG_BLOCK, &watched_, nullptr);
        errno = error;
        return n;
    }

  private:
    sigset_t watched_{};
    sigset_t open_{};
};

// One go at asking, with the watched signals only noted: the terminal as `shown` but for its
// echo while the line is read, and as `shown` again before it returns. None when a signal cut
// it short.
std::optional<LineRead> ask_once(const std::string& question, const termios& shown,
                                 SecretText& line) {
    const SignalsNoted noting;
    termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // The echo goes off before the question shows, so nothing typed after it is ever shown;
    // what was typed before it, and shown, is dropped.
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) != 0) {
        // In the background the change is refused with SIGTTOU, and nothing changed.
        if (errno == EINTR && noted_signal != 0) return std::nullopt;
        return failed(errno);
    }
    say(question);
    line.clear();
    const LineRead read = [&] {
        const SignalsHeld held;
        return read_line_with([&](char& byte) { return held.read_byte(STDIN_FILENO, byte); }, line,
                              [] { return noted_signal != 0; });
    }();
    while (::tcsetattr(STDIN_FILENO, TCSANOW, &shown) != 0 && errno == EINTR &&
           noted_signal != SIGTTOU) {
    }
    // The Enter that ended the line was not echoed either.
    say("\n");
    if (read.end == LineRead::End::Interrupted) return std::nullopt;
    return read;
}

}  // namespace

bool can_ask_on_terminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
}

LineRead read_hidden_line(const std::string& question, SecretText& line) {
    termios shown{};
    if (::tcgetattr(STDIN_FILENO, &shown) != 0) return failed(errno);
    for (;;) {
        const std::optional<LineRead> read = ask_once(question, shown, line);
        const int signal = noted_signal;
        noted_signal = 0;
        if (signal == 0 && read) return *read;
        // The signal as it would have come, now that the terminal is as it was: the program's
        // own handler raises the interruption, a stop stops here until the program goes on.
        if (signal != 0) std::raise(signal);
        if (interrupted()) {
            line.clear();
            return {LineRead::End::Interrupted, {}};
        }
        if (read) return *read;
    }
}

LineRead read_first_line(int descriptor, SecretText& line) {
    line.clear();
    return read_line(descriptor, line, [] { return interrupted(); });
}

LineRead read_first_line(const std::filesystem::path& file, SecretText& line) {
    line.clear();
    // A named pipe's open waits for its writer, as long as no Ctrl+C comes.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 && errno == EINTR && interrupted()) return {LineRead::End::Interrupted, {}};
    if (descriptor < 0) return failed(errno);
    const LineRead result = read_line(descriptor, line, [] { return interrupted(); });
    ::close(descriptor);
    return result;
}

bool take_from_environment(const char* name, SecretText& value) {
    value.clear();
    char* text = std::getenv(name);
    if (text == nullptr) return false;
    const std::size_t size = std::strlen(text);
    for (std::size_t i = 0; i < size; ++i)
        value.push_back(text[i]);
    // The variable's text is the environment's own memory, also what /proc shows of it.
    wipe(text, size);
    ::unsetenv(name);
    return true;
}

void wipe(void* data, std::size_t size) noexcept {
    if (data != nullptr) ::explicit_bzero(data, size);
}

}  // namespace brenmoor::cli
