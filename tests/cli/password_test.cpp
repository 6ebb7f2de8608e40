// brenmoor-convert and protected archives, with a stand-in core whose archives open with one
// password: where the password is taken from and in what order, that it is read or asked for
// only when an archive needs one, never shown or passed on, and what the ZIP gets.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/cli/locked_core_password.h"
#include "tests/cli/terminal_session.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRight = kLockedPassword;
const std::string kWrong = "not-the-password";

const char* const kNeedsPassword =
    "The archive is protected by a password. Type it when asked on a terminal, or give it with "
    "--password-file, --password-fd or BRENMOOR_PASSWORD. (Protected archive)";
const char* const kNeedsPasswordRussian =
    "Архив защищён паролем. Введите его в терминале, когда он будет запрошен, или укажите через "
    "--password-file, --password-fd или BRENMOOR_PASSWORD. (Protected archive)";
const char* const kWrongPassword =
    "The password does not open this archive. Check it and try again.";
const char* const kWrongPasswordRussian =
    "Пароль не подходит к этому архиву. Проверьте его и попробуйте ещё раз.";

// The program on the locked stand-in core, under `settings` (English unless told).
std::vector<std::string> locked(const std::vector<std::string>& args,
                                std::vector<std::string> settings = {"LC_ALL=C"}) {
    settings.push_back(std::string("LD_PRELOAD=") + LOCKED_CORE);
    return with_language(settings, args);
}

ProcessResult run_locked(const std::vector<std::string>& args,
                         std::vector<std::string> settings = {"LC_ALL=C"}) {
    return run_process(locked(args, std::move(settings)));
}

// What the stand-in's ZIP tells, line by line: "zip password" → "same".
std::map<std::string, std::string> told_by(const fs::path& zip) {
    std::map<std::string, std::string> told;
    std::istringstream lines(read_file(zip));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) told[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return told;
}

// Everything in a folder, by name.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A pipe whose read end a started program inherits, holding `text`; what is left in it can be
// read once the program has ended.
class FilledPipe {
  public:
    explicit FilledPipe(const std::string& text) {
        if (::pipe(ends_) != 0) throw std::runtime_error("pipe failed");
        if (::write(ends_[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot fill the pipe");
        ::close(ends_[1]);
    }
    ~FilledPipe() { ::close(ends_[0]); }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    std::string descriptor() const { return std::to_string(ends_[0]); }
    std::string left() const {
        std::string rest;
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends_[0], buffer, sizeof buffer)) > 0;)
            rest.append(buffer, static_cast<std::size_t>(n));
        return rest;
    }

  private:
    int ends_[2] = {-1, -1};
};

class PasswordTest : public ::testing::Test {
  protected:
    // A stand-in archive: its name tells the stand-in what it is.
    std::string archive(const std::string& name) {
        write_file(dir_ / name, "a stand-in archive");
        return (dir_ / name).string();
    }
    TempDir dir_;
};

// Off a terminal and with no password given, the archive is refused as one that needs a
// password, and the sentence says how to give one.
TEST_F(PasswordTest, OffATerminalWithoutAPasswordSaysHowToGiveOne) {
    const std::string input = archive("in.rar");
    const ProcessResult english = run_locked({input});
    EXPECT_EQ(english.exit_code, 5) << english.output;
    EXPECT_EQ(english.output, "brenmoor-convert: " + input + ": " + kNeedsPassword + "\n");

    REQUIRE_RUSSIAN_LOCALE();
    const ProcessResult russian = run_locked({input}, {"LC_ALL=" + kRussian});
    EXPECT_EQ(russian.exit_code, 5) << russian.output;
    EXPECT_EQ(russian.output,
              "brenmoor-convert: " + input + ": " + kNeedsPasswordRussian + "\n");
    // An empty variable is not a password.
    const ProcessResult empty = run_locked({input}, {"LC_ALL=C", "BRENMOOR_PASSWORD="});
    EXPECT_EQ(empty.exit_code, 5) << empty.output;
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"in.rar"});
}

// An archive that needs no password is converted at once: no password is read from any source,
// so a descriptor keeps all it holds and a file that is not there does not matter.
TEST_F(PasswordTest, IsReadOnlyWhenAnArchiveNeedsOne) {
    const std::string input = archive("plain.rar");
    const FilledPipe pipe(kRight + "\nmore\n");
    const ProcessResult from_pipe = run_locked({"--password-fd", pipe.descriptor(), input});
    EXPECT_EQ(from_pipe.exit_code, 0) << from_pipe.output;
    EXPECT_EQ(pipe.left(), kRight + "\nmore\n");
    const auto told = told_by(dir_ / "plain.zip");
    EXPECT_EQ(told.at("zip password"), "none");
    EXPECT_EQ(told.at("runs without a password"), "1");
    EXPECT_EQ(told.at("runs with a password"), "0");
    EXPECT_FALSE(contains(from_pipe.output, "protected")) << from_pipe.output;

    fs::remove(dir_ / "plain.zip");
    const ProcessResult from_file =
        run_locked({"--password-file", (dir_ / "no-such-file").string(), input});
    EXPECT_EQ(from_file.exit_code, 0) << from_file.output;
}

struct SourceCase {
    const char* what;
    std::vector<std::string> options;  // before the archives; "FD" and "FILE" are filled in
    std::vector<std::string> environment;
    int exit_code;
    friend void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.what; }
};

class PasswordSourceTest : public ::testing::TestWithParam<SourceCase> {};

// Each way of giving a password, and the order when several are given: a descriptor or a file
// before the environment. The job runs without a password first and once more with it, and
// the ZIP gets the same password. One password serves every archive: a descriptor's line is
// read once, and only that line.
TEST_P(PasswordSourceTest, TakesThePasswordFromTheSourceFirstInOrder) {
    const SourceCase& c = GetParam();
    TempDir dir;
    write_file(dir / "a.rar", "a stand-in archive");
    write_file(dir / "b.rar", "a stand-in archive");
    const bool fd_right = contains(c.what, "descriptor right");
    const FilledPipe pipe((fd_right ? kRight : kWrong) + "\nthe next line\n");
    write_file(dir / "password.txt", (contains(c.what, "file right") ? kRight : kWrong) + "\n");
    std::vector<std::string> args;
    for (std::string option : c.options) {
        if (const std::size_t at = option.find("FILE"); at != std::string::npos)
            option.replace(at, 4, (dir / "password.txt").string());
        args.push_back(option == "FD" ? pipe.descriptor() : option);
    }
    args.insert(args.end(), {(dir / "a.rar").string(), (dir / "b.rar").string()});
    std::vector<std::string> settings{"LC_ALL=C"};
    settings.insert(settings.end(), c.environment.begin(), c.environment.end());
    const ProcessResult result = run_locked(args, settings);

    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    EXPECT_FALSE(contains(result.output, kRight)) << result.output;
    EXPECT_FALSE(contains(result.output, kWrong)) << result.output;
    if (!c.options.empty() && c.options.front() == "--password-fd") {
        EXPECT_EQ(pipe.left(), "the next line\n");
    }
    if (c.exit_code != 0) {
        EXPECT_EQ(result.output, "brenmoor-convert: " + (dir / "a.rar").string() + ": " +
                                     kWrongPassword + " (Wrong password)\nbrenmoor-convert: " +
                                     (dir / "b.rar").string() + ": " + kWrongPassword +
                                     " (Wrong password)\n");
        EXPECT_FALSE(fs::exists(dir / "a.zip"));
        return;
    }
    for (const char* zip : {"a.zip", "b.zip"}) {
        SCOPED_TRACE(zip);
        const auto told = told_by(dir / zip);
        EXPECT_EQ(told.at("zip password"), "same");
        EXPECT_EQ(told.at("child sees BRENMOOR_PASSWORD"), "no");
        EXPECT_EQ(told.at("environment block holds the password"), "no");
        EXPECT_TRUE(contains(result.output, " → " + (dir / zip).string() +
                                                ", protected by the same password (entries: "))
            << result.output;
    }
    // One run without a password and one with it, for each archive.
    EXPECT_EQ(told_by(dir / "b.zip").at("runs without a password"), "2");
    EXPECT_EQ(told_by(dir / "b.zip").at("runs with a password"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PasswordSourceTest,
    ::testing::Values(
        SourceCase{"descriptor right", {"--password-fd", "FD"}, {}, 0},
        SourceCase{"file right", {"--password-file", "FILE"}, {}, 0},
        SourceCase{"file right, written as one argument", {"--password-file=FILE"}, {}, 0},
        SourceCase{"environment right", {}, {"BRENMOOR_PASSWORD=" + kRight}, 0},
        SourceCase{"descriptor right before the environment wrong",
                   {"--password-fd", "FD"},
                   {"BRENMOOR_PASSWORD=" + kWrong},
                   0},
        SourceCase{"file right before the environment wrong",
                   {"--password-file", "FILE"},
                   {"BRENMOOR_PASSWORD=" + kWrong},
                   0},
        SourceCase{"descriptor wrong before the environment right",
                   {"--password-fd", "FD"},
                   {"BRENMOOR_PASSWORD=" + kRight},
                   11},
        SourceCase{"file wrong before the environment right",
                   {"--password-file", "FILE"},
                   {"BRENMOOR_PASSWORD=" + kRight},
                   11},
        SourceCase{"environment wrong", {}, {"BRENMOOR_PASSWORD=" + kWrong}, 11}),
    [](const auto& p) { return case_name(p.param.what); });

struct FileCase {
    const char* what;
    std::string contents;
    int exit_code;
    std::string says;  // after the archive's name, on a failure
    friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.what; }
};

class PasswordFileTest : public ::testing::TestWithParam<FileCase> {};

// The password is the file's first line, its line end not part of it; what cannot be any
// archive's password is said so, as a password that does not open it.
TEST_P(PasswordFileTest, TakesTheFirstLine) {
    const FileCase& c = GetParam();
    TempDir dir;
    write_file(dir / "in.rar", "a stand-in archive");
    write_file(dir / "password.txt", c.contents);
    const ProcessResult result =
        run_locked({"--password-file", (dir / "password.txt").string(), (dir / "in.rar").string()});
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    if (c.exit_code == 0) {
        EXPECT_EQ(told_by(dir / "in.zip").at("zip password"), "same");
    } else {
        EXPECT_EQ(result.output,
                  "brenmoor-convert: " + (dir / "in.rar").string() + ": " + c.says + "\n");
        EXPECT_FALSE(fs::exists(dir / "in.zip"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, PasswordFileTest,
    ::testing::Values(
        FileCase{"one line", kRight + "\n", 0, ""},
        FileCase{"no line end", kRight, 0, ""},
        FileCase{"a Windows line end and more lines", kRight + "\r\nsecond\r\n", 0, ""},
        FileCase{"a space is part of it", kRight + " \n", 11,
                 std::string(kWrongPassword) + " (Wrong password)"},
        FileCase{"empty", "", 11, std::string(kWrongPassword) + " (the password is empty)"},
        FileCase{"an empty first line", "\n" + kRight + "\n", 11,
                 std::string(kWrongPassword) + " (the password is empty)"},
        // The longest the core takes is given to it; one byte more never is.
        FileCase{"1024 bytes", std::string(1024, 'x') + "\n", 11,
                 std::string(kWrongPassword) + " (Wrong password)"},
        FileCase{"1025 bytes", std::string(1025, 'x') + "\r\n", 11,
                 std::string(kWrongPassword) + " (the password is longer than 1024 bytes)"},
        FileCase{"not UTF-8", "\xff\xfe\n", 11,
                 std::string(kWrongPassword) + " (the password is not valid UTF-8 text)"}),
    [](const auto& p) { return case_name(p.param.what); });

// A password file that cannot be read is a file error about that file.
TEST_F(PasswordTest, NamesAPasswordFileThatCannotBeRead) {
    const std::string input = archive("in.rar");
    const std::string missing = (dir_ / "missing.txt").string();
    const ProcessResult result = run_locked({"--password-file", missing, input});
    EXPECT_EQ(result.exit_code, 3) << result.output;
    EXPECT_EQ(result.output, "brenmoor-convert: " + missing +
                                 ": A file could not be read or written. Check access and free "
                                 "space. (No such file or directory)\n");
    const ProcessResult closed = run_locked({"--password-fd", "99", input});
    EXPECT_EQ(closed.exit_code, 3) << closed.output;
    EXPECT_TRUE(contains(closed.output, "brenmoor-convert: descriptor 99: A file could not be"))
        << closed.output;
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"in.rar"});
}

// --plain-zip: the user's choice of a ZIP without a password; without it the ZIP keeps the
// protection, and where the archive hid its names the program says, once and after the
// summary, that the ZIP shows them.
TEST_F(PasswordTest, TheZipKeepsTheProtectionUnlessAskedAndSaysWhatItShows) {
    const std::string hidden = archive("hidden.rar");
    const ProcessResult kept = run_locked({hidden}, {"LC_ALL=C", "BRENMOOR_PASSWORD=" + kRight});
    ASSERT_EQ(kept.exit_code, 0) << kept.output;
    EXPECT_EQ(told_by(dir_ / "hidden.zip").at("zip password"), "same");
    const std::string note =
        "note: the ZIP shows the names and sizes of the files, which the RAR archive hid; a ZIP "
        "cannot hide them\n";
    const std::size_t summary_end = kept.output.find('\n') + 1;
    EXPECT_EQ(kept.output.rfind("done: " + hidden + " → " + (dir_ / "hidden.zip").string() +
                                    ", protected by the same password (entries: ",
                                0),
              0u)
        << kept.output;
    EXPECT_EQ(kept.output.substr(summary_end), note);

    fs::remove(dir_ / "hidden.zip");
    const ProcessResult plain =
        run_locked({"--plain-zip", hidden}, {"LC_ALL=C", "BRENMOOR_PASSWORD=" + kRight});
    ASSERT_EQ(plain.exit_code, 0) << plain.output;
    EXPECT_EQ(told_by(dir_ / "hidden.zip").at("zip password"), "none");
    EXPECT_EQ(plain.output.rfind("done: " + hidden + " → " + (dir_ / "hidden.zip").string() +
                                     " (entries: ",
                                 0),
              0u)
        << plain.output;
    EXPECT_EQ(plain.output.find('\n'), plain.output.size() - 1) << plain.output;

    // Names that were not hidden need no note.
    const std::string shown = archive("shown.rar");
    const ProcessResult shown_run =
        run_locked({shown}, {"LC_ALL=C", "BRENMOOR_PASSWORD=" + kRight});
    EXPECT_EQ(shown_run.exit_code, 0) << shown_run.output;
    EXPECT_FALSE(contains(shown_run.output, "note:")) << shown_run.output;

    REQUIRE_RUSSIAN_LOCALE();
    fs::remove(dir_ / "hidden.zip");
    const ProcessResult russian =
        run_locked({hidden}, {"LC_ALL=" + kRussian, "BRENMOOR_PASSWORD=" + kRight});
    ASSERT_EQ(russian.exit_code, 0) << russian.output;
    EXPECT_TRUE(contains(russian.output, ", защищён тем же паролем (записей: ")) << russian.output;
    EXPECT_TRUE(contains(russian.output,
                         "\nпримечание: в ZIP видны имена и размеры файлов, которые архив RAR "
                         "скрывал; ZIP не может их скрыть\n"))
        << russian.output;
}

// A password typed as an argument is refused without being repeated, and the help tells the
// ways that are taken, and every exit status.
TEST_F(PasswordTest, NeverTakesAPasswordAsAnArgument) {
    for (const char* argument : {"--password=hunter2", "--passphrase=hunter2", "-phunter2"}) {
        SCOPED_TRACE(argument);
        const ProcessResult result = run_locked({argument, archive("in.rar")});
        EXPECT_EQ(result.exit_code, 64) << result.output;
        EXPECT_FALSE(contains(result.output, "hunter2")) << result.output;
        EXPECT_TRUE(contains(result.output, "a password is never taken as an argument"))
            << result.output;
    }
    const ProcessResult help = convert_cli({"--help"});
    for (const char* told : {"--password-file FILE", "--password-fd N", "--plain-zip",
                             "BRENMOOR_PASSWORD", "5 password-protected,", "11 wrong password;"})
        EXPECT_TRUE(contains(help.output, told)) << told;
}

// On a terminal.

const std::string kQuestion = "Password for ";

class TerminalPasswordTest : public PasswordTest {
  protected:
    void SetUp() override {
        if (!fs::exists("/dev/ptmx")) GTEST_SKIP() << "no pseudo-terminals here";
    }
};

// Asked for with the echo off, so what is typed never shows, and the terminal as it was after.
TEST_F(TerminalPasswordTest, AsksWithTheEchoOff) {
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "Russian" : "English");
        if (russian) REQUIRE_RUSSIAN_LOCALE();
        fs::remove(dir_ / "in.zip");
        const std::string input = archive("in.rar");
        TerminalSession session(
            locked({input}, {russian ? "LC_ALL=" + kRussian : std::string("LC_ALL=C")}));
        const std::string question = (russian ? "Пароль для " : kQuestion) + input + ": ";
        ASSERT_TRUE(session.wait_for(question)) << session.output();
        EXPECT_FALSE(echoes(session.settings()));
        session.type(kRight + "\n");
        const ProcessResult result = session.wait();
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_FALSE(contains(result.output, kRight)) << result.output;
        EXPECT_TRUE(echoes(session.settings()));
        EXPECT_EQ(told_by(dir_ / "in.zip").at("zip password"), "same");
        EXPECT_TRUE(contains(result.output, russian ? "готово: " : "done: ")) << result.output;
    }
}

struct TriesCase {
    const char* what;
    const char* archive;
    std::vector<std::string> typed;
    int exit_code;
    int questions;
    std::vector<std::string> between;  // what is said between the questions, in order
    friend void PrintTo(const TriesCase& c, std::ostream* out) { *out << c.what; }
};

class TerminalTriesTest : public ::testing::TestWithParam<TriesCase> {};

// Up to three tries while the password does not open the archive, each one said so; not where
// no password can, and an empty line is a try too.
TEST_P(TerminalTriesTest, AsksAgainWhileThePasswordIsWrong) {
    const TriesCase& c = GetParam();
    TempDir dir;
    write_file(dir / c.archive, "a stand-in archive");
    const std::string input = (dir / c.archive).string();
    TerminalSession session(locked({input}));
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        ASSERT_TRUE(session.wait_for(kQuestion, static_cast<int>(i) + 1)) << session.output();
        EXPECT_FALSE(echoes(session.settings()));
        session.type(c.typed[i] + "\n");
    }
    const ProcessResult result = session.wait();
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    for (const std::string& typed : c.typed) {
        if (!typed.empty()) {
            EXPECT_FALSE(contains(result.output, typed)) << result.output;
        }
    }
    EXPECT_TRUE(echoes(session.settings()));
    std::vector<std::string> parts;
    std::size_t at = result.output.find(kQuestion);
    int questions = 0;
    while (at != std::string::npos) {
        ++questions;
        const std::size_t answered = result.output.find("\r\n", at) + 2;
        at = result.output.find(kQuestion, answered);
        const std::string between = result.output.substr(answered, at - answered);
        if (at != std::string::npos) parts.push_back(between);
    }
    EXPECT_EQ(questions, c.questions) << result.output;
    EXPECT_EQ(parts, c.between) << result.output;
    EXPECT_EQ(fs::exists(dir / (std::string(c.archive).substr(0, 1) + ".zip")), c.exit_code == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tries, TerminalTriesTest,
    ::testing::Values(
        TriesCase{"right at once", "a.rar", {kRight}, 0, 1, {}},
        TriesCase{"right at the third", "a.rar", {kWrong, "", kRight}, 0, 3,
                  {std::string(kWrongPassword) + "\r\n",
                   std::string(kWrongPassword) + " (the password is empty)\r\n"}},
        TriesCase{"wrong three times", "a.rar", {kWrong, kWrong + "2", kWrong + "3"}, 11, 3,
                  {std::string(kWrongPassword) + "\r\n", std::string(kWrongPassword) + "\r\n"}},
        // Another password will not do where the archive needs more than one.
        TriesCase{"several passwords", "several.rar", {kRight}, 11, 1, {}}),
    [](const auto& p) { return case_name(p.param.what); });

struct StopCase {
    const char* what;
    const char* keys;  // typed at the question; none: `signal` is sent
    int signal;
    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.what; }
};

class TerminalStopTest : public ::testing::TestWithParam<StopCase> {};

// Ctrl+C at the question, or the end of the terminal or the session, cancels: the terminal
// echoes again, the archive is not converted and nothing is left.
TEST_P(TerminalStopTest, CancelsAndRestoresTheTerminal) {
    const StopCase& c = GetParam();
    TempDir dir;
    write_file(dir / "in.rar", "a stand-in archive");
    TerminalSession session(locked({(dir / "in.rar").string(), (dir / "in.rar").string()}));
    ASSERT_TRUE(session.wait_for(kQuestion)) << session.output();
    EXPECT_FALSE(echoes(session.settings()));
    session.type("half a passw");
    if (c.keys != nullptr) {
        session.type(c.keys);
    } else {
        session.send_signal(c.signal);
    }
    const ProcessResult result = session.wait();
    EXPECT_EQ(result.exit_code, 4) << result.output;
    EXPECT_TRUE(contains(result.output, ": The conversion was cancelled.\r\n")) << result.output;
    EXPECT_FALSE(contains(result.output, "half a passw")) << result.output;
    // The second archive is not asked for.
    EXPECT_EQ(result.output.find(kQuestion, result.output.find(kQuestion) + 1), std::string::npos)
        << result.output;
    EXPECT_TRUE(echoes(session.settings()));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"in.rar"});
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalStopTest,
                         ::testing::Values(StopCase{"Ctrl_C", "\x03", 0},
                                           StopCase{"SIGTERM", nullptr, SIGTERM},
                                           StopCase{"SIGHUP", nullptr, SIGHUP}),
                         [](const auto& p) { return std::string(p.param.what); });

// Ctrl+D instead of a password gives none: the archive is refused as one that needs one.
TEST_F(TerminalPasswordTest, TheEndOfInputGivesNoPassword) {
    const std::string input = archive("in.rar");
    TerminalSession session(locked({input}));
    ASSERT_TRUE(session.wait_for(kQuestion)) << session.output();
    session.type("\x04");
    const ProcessResult result = session.wait();
    EXPECT_EQ(result.exit_code, 5) << result.output;
    EXPECT_TRUE(contains(result.output, kNeedsPassword)) << result.output;
    EXPECT_TRUE(echoes(session.settings()));
}

// Ctrl+Z at the question gives the terminal back as it was; when the program goes on, it asks
// again with the echo off. (On a terminal of its own the program is not stopped, as no shell
// could continue it, so it goes on at once.)
TEST_F(TerminalPasswordTest, AStopAtTheQuestionAsksAgain) {
    const std::string input = archive("in.rar");
    TerminalSession session(locked({input}));
    ASSERT_TRUE(session.wait_for(kQuestion)) << session.output();
    session.type("\x1a");
    ASSERT_TRUE(session.wait_for(kQuestion, 2)) << session.output();
    EXPECT_FALSE(echoes(session.settings()));
    session.type(kRight + "\n");
    const ProcessResult result = session.wait();
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_FALSE(contains(result.output, kRight)) << result.output;
    EXPECT_TRUE(echoes(session.settings()));
}

// On a terminal too: nothing is asked for an archive that needs no password, nor where a
// password was given otherwise, right or wrong.
TEST_F(TerminalPasswordTest, AsksOnlyWhereNothingWasGiven) {
    const struct {
        const char* what;
        const char* archive;
        std::vector<std::string> settings;
        int exit_code;
    } cases[] = {
        {"no password needed", "plain.rar", {"LC_ALL=C"}, 0},
        {"the environment's, right", "a.rar", {"LC_ALL=C", "BRENMOOR_PASSWORD=" + kRight}, 0},
        {"the environment's, wrong", "b.rar", {"LC_ALL=C", "BRENMOOR_PASSWORD=" + kWrong}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalSession session(locked({archive(c.archive)}, c.settings));
        const ProcessResult result = session.wait();
        EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
        EXPECT_FALSE(contains(result.output, kQuestion)) << result.output;
    }
}

}  // namespace
}  // namespace brenmoor::testing
