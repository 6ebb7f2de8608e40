// Reading a password on Windows: the console's echo through its input mode.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "cli/interruption.h"
#include "cli/line_reading.h"
#include "cli/secret_input.h"

namespace brenmoor::cli {
namespace {

// The console's input mode without echo while it lives, as it was again after.
class EchoOff {
  public:
    explicit EchoOff(HANDLE console) : console_(console) {
        ok_ = ::GetConsoleMode(console_, &before_) != 0 &&
              ::SetConsoleMode(console_, (before_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) |
                                             ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) != 0;
    }
    ~EchoOff() {
        if (ok_) ::SetConsoleMode(console_, before_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    bool ok() const { return ok_; }

  private:
    HANDLE console_;
    DWORD before_ = 0;
    bool ok_ = false;
};

// A code point as UTF-8, into the line.
void push_utf8(char32_t point, SecretText& line) {
    if (point < 0x80) {
        line.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        line.push_back(static_cast<char>(0xC0 | (point >> 6)));
        line.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        line.push_back(static_cast<char>(0xE0 | (point >> 12)));
        line.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        line.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        line.push_back(static_cast<char>(0xF0 | (point >> 18)));
        line.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        line.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        line.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// Ctrl+C ends the console's read at once, but its handler runs on a thread of its own: a read
// that ended empty waits a moment for it.
bool interrupted_soon() {
    for (int i = 0; i < 20 && !interrupted(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return interrupted();
}

// Reads up to a line end, the end of the input or a failure, a unit at a time, into `line`.
LineRead read_console_line(HANDLE console, SecretText& line) {
    bool any = false;
    wchar_t unit = 0;
    wchar_t high = 0;  // the first half of a surrogate pair
    const WipedOnExit<wchar_t> unit_wiped(unit);
    const WipedOnExit<wchar_t> high_wiped(high);
    for (;;) {
        DWORD count = 0;
        if (!::ReadConsoleW(console, &unit, 1, &count, nullptr) || count == 0) {
            const DWORD error = ::GetLastError();
            if (interrupted_soon()) return {LineRead::End::Interrupted, {}};
            if (count == 0 && error != ERROR_OPERATION_ABORTED && any) break;
            if (count == 0 && error != ERROR_OPERATION_ABORTED) return {LineRead::End::Nothing, {}};
            return {LineRead::End::Failed,
                    std::error_code(static_cast<int>(error), std::system_category())};
        }
        if (unit == L'\n') break;
        if (unit == L'\r') continue;
        any = true;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && high != 0) {
            push_utf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
                          (static_cast<char32_t>(unit) - 0xDC00),
                      line);
            high = 0;
        } else {
            push_utf8(unit, line);
            high = 0;
        }
    }
    line.end_line();
    return {LineRead::End::Line, {}};
}

LineRead read_line(int descriptor, SecretText& line) {
    // Nothing interrupts a read on Windows: Ctrl+C comes on a thread of its own.
    return read_line_with([descriptor](char& byte) { return ::_read(descriptor, &byte, 1); },
                          line, [] { return false; });
}

}  // namespace

bool can_ask_on_terminal() {
    DWORD mode = 0;
    return ::_isatty(::_fileno(stdin)) != 0 && ::_isatty(::_fileno(stderr)) != 0 &&
           ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

LineRead read_hidden_line(const std::string& question, SecretText& line) {
    line.clear();
    const HANDLE console = ::GetStdHandle(STD_INPUT_HANDLE);
    LineRead result;
    {
        const EchoOff echo_off(console);
        if (!echo_off.ok()) {
            return {LineRead::End::Failed,
                    std::error_code(static_cast<int>(::GetLastError()), std::system_category())};
        }
        // Only now that nothing typed shows.
        std::fputs(question.c_str(), stderr);
        result = read_console_line(console, line);
    }
    // The Enter that ended the line was not echoed either.
    std::fputs("\n", stderr);
    if (result.end != LineRead::End::Line) line.clear();
    return result;
}

LineRead read_first_line(int descriptor, SecretText& line) {
    line.clear();
    return read_line(descriptor, line);
}

LineRead read_first_line(const std::filesystem::path& file, SecretText& line) {
    line.clear();
    const int descriptor = ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY);
    if (descriptor < 0)
        return {LineRead::End::Failed, std::error_code(errno, std::generic_category())};
    const LineRead result = read_line(descriptor, line);
    ::_close(descriptor);
    return result;
}

bool take_from_environment(const char* name, SecretText& value) {
    value.clear();
    char* text = std::getenv(name);
    if (text == nullptr) return false;
    const std::size_t size = std::strlen(text);
    for (std::size_t i = 0; i < size; ++i)
        value.push_back(text[i]);
    wipe(text, size);
    // The C library's environment and the process's own block are two copies.
    ::_putenv_s(name, "");
    ::SetEnvironmentVariableA(name, nullptr);
    return true;
}

void wipe(void* data, std::size_t size) noexcept {
    if (data != nullptr) ::SecureZeroMemory(data, size);
}

}  // namespace brenmoor::cli
