// Reading a password where it was given, on every system: a file's or a descriptor's first
// line, its line end not part of it and nothing after it taken, and the environment's variable
// taken out of the environment.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>

#include "cli/secret_input.h"
#include "cli/secret_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::cli {
namespace {

// Copies up to the first zero byte, which is enough for the rows here, as none contains one.
std::string text_of(const SecretText& secret) {
    return secret.c_str();
}

TEST(SecretInput, ReadsAFilesFirstLine) {
    // Exactly the limit, so that the rows built from it test both sides: this length is accepted
    // and one byte more is too long.
    const std::string longest(SecretText::kMostBytes, 'x');
    const struct {
        const char* what;
        std::string contents;
        LineRead::End end;
        std::string text;
        // When true, the row's text is not compared; only the flag and the kind of end are.
        bool too_long;
    } rows[] = {
        {"a line", "secret\nnext\n", LineRead::End::Line, "secret", false},
        {"no line end", "secret", LineRead::End::Line, "secret", false},
        {"a Windows line end", "secret\r\nnext", LineRead::End::Line, "secret", false},
        {"a return inside", "sec\rret\n", LineRead::End::Line, "sec\rret", false},
        {"an empty line", "\nsecret", LineRead::End::Line, "", false},
        {"nothing", "", LineRead::End::Nothing, "", false},
        {"the longest", longest + "\r\n", LineRead::End::Line, longest, false},
        {"one byte more", longest + "y\n", LineRead::End::Line, "", true},
        {"far more", std::string(5000, 'z'), LineRead::End::Line, "", true},
    };
    testing::TempDir dir;
    // One object serves all rows on purpose: every read has to replace what the one before left,
    // so "nothing" must not still show an earlier password.
    SecretText line;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testing::write_file(dir / "password.txt", row.contents);
        const LineRead read = read_first_line(dir / "password.txt", line);
        EXPECT_EQ(read.end, row.end);
        EXPECT_EQ(line.too_long(), row.too_long);
        if (!row.too_long) {
            EXPECT_EQ(text_of(line), row.text);
        }
    }
    // The last row left the object marked too long; a failed read must still leave it empty.
    const LineRead missing = read_first_line(dir / "missing.txt", line);
    EXPECT_EQ(missing.end, LineRead::End::Failed);
    EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(line.empty());
}

TEST(SecretInput, TakesADescriptorsFirstLineAndNothingMore) {
    // ends[0] is the reading side and ends[1] the writing side, on both systems.
    int ends[2] = {-1, -1};
#if defined(_WIN32)
    // Binary mode keeps the line feed a single byte; in text mode the C runtime would write it as
    // two, and the remainder would be counted differently.
    ASSERT_EQ(::_pipe(ends, 4096, _O_BINARY), 0);
    const auto write_end = [&](const std::string& text) {
        return ::_write(ends[1], text.data(), static_cast<unsigned>(text.size()));
    };
    const auto close_fd = ::_close;
    const auto read_fd = [](int fd, char* buffer, unsigned size) { return ::_read(fd, buffer, size); };
#else
    ASSERT_EQ(::pipe(ends), 0);
    const auto write_end = [&](const std::string& text) {
        return ::write(ends[1], text.data(), text.size());
    };
    const auto close_fd = ::close;
    const auto read_fd = [](int fd, char* buffer, unsigned size) { return ::read(fd, buffer, size); };
#endif
    const std::string sent = "secret\nthe rest";
    // All 15 bytes go into the pipe before anyone reads, which works without blocking because they
    // fit its buffer.
    ASSERT_EQ(write_end(sent), static_cast<int>(sent.size()));
    // With the writing side closed, a reader that goes past the data meets the end of the stream
    // instead of waiting forever.
    close_fd(ends[1]);
    SecretText line;
    EXPECT_EQ(read_first_line(ends[0], line).end, LineRead::End::Line);
    EXPECT_EQ(text_of(line), "secret");
    // Zero-filled, so the 8 bytes read below are followed by the terminator that the std::string
    // constructor looks for.
    char rest[64] = {};
    // Of 15 bytes, "secret" and its line end take 7, leaving 8. A reader that fetched ahead into a
    // buffer would leave fewer.
    EXPECT_EQ(read_fd(ends[0], rest, sizeof rest), 8);
    EXPECT_EQ(std::string(rest), "the rest");
    close_fd(ends[0]);
}

TEST(SecretInput, TakesTheVariableOutOfTheEnvironment) {
    const char* name = "BRENMOOR_SECRET_INPUT_TEST";
#if defined(_WIN32)
    ASSERT_EQ(::_putenv_s(name, "s3cret"), 0);
#else
    ASSERT_EQ(::setenv(name, "s3cret", 1), 0);
#endif
    SecretText value;
    EXPECT_TRUE(take_from_environment(name, value));
    EXPECT_EQ(text_of(value), "s3cret");
    EXPECT_EQ(std::getenv(name), nullptr);
#if defined(_WIN32)
    // Windows keeps the process's environment block apart from the C runtime's copy that getenv
    // reads, so both are checked. A result of 0 means the variable was not found.
    char block_copy[16] = {};
    EXPECT_EQ(::GetEnvironmentVariableA(name, block_copy, sizeof block_copy), 0u);
#endif
    // A second take finds nothing, and must also clear the value that the first one stored.
    EXPECT_FALSE(take_from_environment(name, value));
    EXPECT_TRUE(value.empty());
}

}  // namespace
}  // namespace brenmoor::cli
