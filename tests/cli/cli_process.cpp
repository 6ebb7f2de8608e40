/*
 * Builds command lines as argument vectors and hands them to run_process. The language variants
 * put env before the program, while the terminal variant quotes its arguments into one shell
 * string for script.
 */
#include "tests/cli/cli_process.h"

#include <locale.h>

#include <algorithm>
#include <cctype>

namespace brenmoor::testing {
namespace {

// A quote inside the text closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'. Empty text gives '', so the argument isn't lost.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<std::string> with_language(const std::vector<std::string>& settings,
                                       const std::vector<std::string>& args) {
    std::vector<std::string> command{"env",         "-u", "LANGUAGE", "-u", "LC_ALL",
                                     "-u",          "LC_MESSAGES",    "-u", "LANG",
                                     "-u",          "BRENMOOR_PASSWORD"};
    // env takes NAME=VALUE words up to the first word without "=", which it runs, so settings must
    // precede the program.
    command.insert(command.end(), settings.begin(), settings.end());
    command.push_back(kProgram);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

ProcessResult convert_cli(const std::vector<std::string>& args) {
    return run_process(with_language({"LC_ALL=C"}, args));
}

ProcessResult convert_cli_in_russian(const std::vector<std::string>& args) {
    return run_process(with_language({"LC_ALL=" + kRussian}, args));
}

bool have_locale(const std::string& name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    freelocale(locale);
    return true;
}

// Matches anywhere in a setting: "LANG=ru_RU.UTF-8" counts, "LANGUAGE=ru" doesn't.
bool names_russian_locale(const std::vector<std::string>& settings) {
    return std::any_of(settings.begin(), settings.end(), [](const std::string& setting) {
        return setting.find(kRussian) != std::string::npos;
    });
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string case_name(std::string what) {
    // The cast keeps bytes above 127 from reaching isalnum as negative values, which is undefined.
    for (char& c : what)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return what;
}

// args starts with the program itself; the environment is left as it is.
ProcessResult run_on_terminal(const std::vector<std::string>& args, int columns) {
    std::string command = "stty cols " + std::to_string(columns) + " rows 24 && exec ";
    for (const std::string& a : args)
        command += shell_quoted(a) + " ";
    // -e passes on the command's exit status.
    return run_process({"script", "-qec", command, "/dev/null"});
}

}  // namespace brenmoor::testing
