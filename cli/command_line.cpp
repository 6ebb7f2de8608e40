/*
 * Turns the arguments into a CommandLine in one pass from left to right and builds the text of
 * --help. The helpers get the index of the current argument by reference, so an option whose value
 * is the next argument moves the loop past it. The first error, --help or --version ends the pass;
 * what concerns the arguments together, such as -o with several inputs, is checked after it.
 * Errors come back as an Action with its text, and nothing is printed here.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/progress_line.h"
#include "cli/translation.h"
#include "cli/whole_number.h"
#include "texts/status_texts.h"

namespace brenmoor::cli {
namespace {

// Starts from a fresh CommandLine, so nothing parsed before the error reaches the caller: only the
// action and the text count.
CommandLine usage_error(std::string text) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(text);
    return line;
}

// The value of an option given as "-x VALUE", "-xVALUE" or "--long=VALUE"; nullopt when the
// arguments end before it.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::size_t& i,
                                        std::string_view long_name) {
    const std::string& arg = args[i];
    const std::string long_prefix = std::string(long_name) + "=";
    // "--output=" gives an empty string and not nullopt, so callers that need a name test for
    // emptiness too.
    if (arg.rfind(long_prefix, 0) == 0) return arg.substr(long_prefix.size());
    // "-j8" gives "8". A long option without "=" is longer than two characters as well; the test
    // of its second dash sends it on to the next argument.
    if (arg.size() > 2 && arg[1] != '-') return arg.substr(2);
    // Moves the caller's index onto the value, so its loop goes on behind it. The value is taken
    // as it stands, even with a leading dash: "-o -q" names a file "-q".
    if (i + 1 < args.size()) return args[++i];
    return std::nullopt;
}

bool is_option(const std::string& arg, std::string_view short_name, std::string_view long_name) {
    // The last test accepts a value joined to the short name, so "-output" is read as -o with the
    // value "utput". Long options cannot match it, since their second character is a dash.
    return arg == short_name || arg == long_name ||
           arg.rfind(std::string(long_name) + "=", 0) == 0 || arg.rfind(short_name, 0) == 0;
}

// For options without a short form. "--password-file=x" matches, "--password-filex" does not.
bool is_long_option(const std::string& arg, std::string_view long_name) {
    return arg == long_name || arg.rfind(std::string(long_name) + "=", 0) == 0;
}

// What may be a password typed as an argument: it is not repeated in the usage error, which
// may end up in a log.
bool may_hold_a_password(const std::string& arg) {
    // A bare "-p" carries no value and is reported as an unknown option. "--password-file" and
    // "--password-fd" begin with "--pass" too, so they have to be recognised before this is asked.
    return arg.rfind("--pass", 0) == 0 || (arg.rfind("-p", 0) == 0 && arg.size() > 2);
}

// Descriptor numbers have up to nine digits, more than any system's table holds.
constexpr std::size_t kDescriptorDigits = 9;

// Takes --password-file FILE or --password-fd N at args[i] into `line`; what is wrong with it,
// if anything.
std::optional<std::string> take_password_option(const std::vector<std::string>& args,
                                                std::size_t& i, CommandLine& line) {
    // Taken before option_value() can move the index, so the messages name the option and not its
    // value.
    const std::string arg = args[i];
    // Either option already taken rules out a second, be it the same or the other one; the caller
    // never has to choose between two sources.
    if (line.password_file || line.password_descriptor)
        return translated("only one of --password-file and --password-fd may be given, once");
    if (is_long_option(arg, "--password-file")) {
        const std::optional<std::string> file = option_value(args, i, "--password-file");
        if (!file || file->empty()) return message("option %s needs a file name", {arg});
        line.password_file = file;
        return std::nullopt;
    }
    const std::optional<std::string> value = option_value(args, i, "--password-fd");
    if (!value) return message("option %s needs a descriptor number", {arg});
    const std::optional<unsigned> descriptor = whole_number(*value, kDescriptorDigits, 0);
    if (!descriptor) return translated("the descriptor must be a whole number from 0");
    // Nine digits reach 999999999 at most, which fits a 32-bit int, so the cast keeps the number.
    line.password_descriptor = static_cast<int>(*descriptor);
    return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as inputs; emptiness is tested before arg[0] is
        // looked at. After "--" everything is an input, so "-- -film.rar" converts "-film.rar".
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            line.inputs.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once: no input is required and later arguments are not looked at. An
            // error further left still wins, as in "--unknown --help".
            line.action = CommandLine::Action::Help;
            return line;
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (arg == "-q" || arg == "--quiet") {
            line.quiet = true;
        } else if (is_option(arg, "-o", "--output")) {
            // A second -o is refused, whereas a repeated -j simply replaces the number given
            // before.
            if (line.output) return usage_error(translated("-o may be given once"));
            line.output = option_value(args, i, "--output");
            if (!line.output) return usage_error(message("option %s needs a file name", {arg}));
            if (line.output->empty()) return usage_error(translated("the output name is empty"));
        } else if (is_option(arg, "-j", "--threads")) {
            const std::optional<std::string> value = option_value(args, i, "--threads");
            if (!value)
                return usage_error(message("option %s needs a number of threads", {arg}));
            const std::optional<unsigned> threads = whole_number(*value, 4);
            // A bad number ends in an error instead of leaving threads at 0, which would mean one
            // per core.
            if (!threads) {
                return usage_error(
                    translated("the number of threads must be a whole number from 1"));
            }
            line.threads = *threads;
        } else if (arg == "--plain-zip") {
            line.plain_zip = true;
        } else if (is_long_option(arg, "--password-file") || is_long_option(arg, "--password-fd")) {
            // This branch stands before the may_hold_a_password() test, which would otherwise
            // refuse both options.
            if (const std::optional<std::string> error = take_password_option(args, i, line))
                return usage_error(*error);
        } else if (may_hold_a_password(arg)) {
            return usage_error(
                translated("a password is never taken as an argument, which any user can "
                           "read: see --help"));
        } else {
            // The argument can be repeated here because those that may hold a password were caught
            // above. Short flags are not combined, so "-qh" ends here too.
            return usage_error(message("unknown option %s", {arg}));
        }
    }
    // Tested only after the loop, since options and inputs may come in any order.
    if (line.inputs.empty()) return usage_error(translated("no input archive given"));
    if (line.output && line.inputs.size() > 1)
        return usage_error(translated("-o takes one input archive only"));
    return line;
}

namespace {

// Splits at single spaces; two in a row would give an empty word. At the last word find() returns
// npos, which min() cuts to the length: "a bc" gives "a" from 0 to 1, then "bc" from 2 to 4, and
// start becomes 5, which ends the loop.
std::vector<std::string> words(std::string_view sentence) {
    std::vector<std::string> result;
    for (std::size_t start = 0; start < sentence.size();) {
        const std::size_t end = std::min(sentence.find(' ', start), sentence.size());
        result.emplace_back(sentence.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Pieces joined by spaces into lines of at most 80 columns; a status and its meaning are one
// piece.
std::string wrapped(const std::vector<std::string>& pieces) {
    std::string text;
    std::string line;
    for (const std::string& piece : pieces) {
        // The 1 is the joining space: a line of 70 columns still takes a piece of 9, but not one
        // of 10. A piece wider than 80 is not split and gets a line to itself.
        if (!line.empty() && columns(line) + 1 + columns(piece) > 80) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + piece;
    }
    // The line still being filled has not been added to the text yet, so it is added here.
    return text + line + "\n";
}

// What each failure status means, in a few words.
std::string exit_statuses() {
    // The sentences go in word by word and may break at any space, while each status goes in
    // whole, so that a number is not parted from its meaning.
    std::vector<std::string> pieces = words(translated(
        "Exit status: 0 when every archive was converted, otherwise the status of the first "
        "failure:"));
    for (const auto& [code, said] : texts::failure_statuses())
        pieces.push_back(std::to_string(code) + " " + translated(said.words.english) + ",");
    // The last status ends in a comma like the others; it becomes a semicolon because the clause
    // on usage errors follows.
    pieces.back().back() = ';';
    for (std::string& word : words(translated("64 for a usage error.")))
        pieces.push_back(word);
    return wrapped(pieces);
}

}  // namespace

// Each block is translated on its own and ends in a line break, so the "\n" between two blocks
// makes the empty line. The blocks carry their own line breaks; only the exit statuses are wrapped
// by code. An option changed in parse_command_line() has to be changed here too.
std::string usage_text() {
    return translated(
               "Usage: brenmoor-convert [-o OUTPUT.zip] [-j N] [-q] [--plain-zip]\n"
               "                        [--password-file FILE | --password-fd N] INPUT.rar...\n"
               "Converts RAR archives (RAR 1.5-4.x and RAR5) into new ZIP files.\n"
               "\n"
               "Without -o each archive is converted beside itself, with \".rar\" replaced by\n"
               "\".zip\"; a volume of a set is named for the whole set (Film.part2.rar gives\n"
               "Film.zip). An existing file is never overwritten and the source is never\n"
               "written. On a terminal a line shows each conversion's progress; a summary\n"
               "line follows each archive converted.\n") +
           "\n" +
           translated(
               "The password of a protected archive is read from --password-fd or\n"
               "--password-file, else from the environment variable BRENMOOR_PASSWORD, else\n"
               "asked for on the terminal (three tries), and only when an archive needs one;\n"
               "one read from a file, a descriptor or the environment serves every archive.\n"
               "Never give it as an argument: any user can read those. The ZIP gets the same\n"
               "password (WinZip AES-256) unless --plain-zip is given.\n") +
           "\n" +
           translated(
               "  -o, --output FILE         write the ZIP to FILE (one input only)\n"
               "  -j, --threads N           compress on N threads (default: one per processor\n"
               "                            core; at most 16 are used); the ZIP is the same\n"
               "                            whatever N\n"
               "  -q, --quiet               no progress line and no summary\n"
               "      --password-file FILE  read the password from the first line of FILE\n"
               "      --password-fd N       read the password from descriptor N's first line\n"
               "      --plain-zip           write a protected archive's ZIP without a password\n"
               "  -h, --help                show this help and exit\n"
               "      --version             show the version and exit\n") +
           "\n" + exit_statuses();
}

}  // namespace brenmoor::cli
