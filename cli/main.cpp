// brenmoor-convert: converts RAR archives into new ZIP files from the command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/archive_conversion.h"
#include "cli/command_line.h"
#include "cli/interruption.h"
#include "cli/password_source.h"
#include "cli/progress_display.h"
#include "cli/terminal.h"
#include "cli/translation.h"
#include "core/include/brenmoor_core.h"
#include "generated/version.h"
#include "platform/memory_tuning.h"
#include "texts/output_name.h"

namespace {

using namespace brenmoor;

// exit_statuses() writes the same number into the help text, so both change together.
constexpr int kUsageError = 64;

// "films/a.rar" gives a name inside "films"; a bare file name has an empty parent path, so the
// result stays relative to the current folder.
std::string output_beside(const std::string& input) {
    const std::filesystem::path path(input);
    return (path.parent_path() / texts::output_name(path.filename().string())).string();
}

// --quiet wins over a terminal. Standard error is the stream asked about because progress is
// written there; redirecting standard output changes nothing.
cli::Telling telling_for(const cli::CommandLine& line) {
    if (line.quiet) return cli::Telling::Quiet;
    return cli::standard_error_is_terminal() ? cli::Telling::Terminal : cli::Telling::Plain;
}

int convert_all(const cli::CommandLine& line, cli::PasswordSource& passwords) {
    const cli::ConversionSettings settings{line.threads, line.plain_zip, telling_for(line)};
    int exit_status = BRENMOOR_OK;
    for (const std::string& input : line.inputs) {
        // Asked before each archive, so an interruption during one keeps the next from starting.
        // An earlier failure's status goes before the cancellation.
        if (cli::interrupted())
            return exit_status != BRENMOOR_OK ? exit_status : BRENMOOR_CANCELLED;
        const int status = cli::convert_archive(
            input, line.output ? *line.output : output_beside(input), settings, passwords);
        // A failure does not stop the archives after it, and the first one is kept: statuses 0, 3
        // and 5 return 3.
        if (exit_status == BRENMOOR_OK) exit_status = status;
    }
    return exit_status;
}

}  // namespace

int main(int argc, char** argv) {
    platform::keepFreedMemory();
    // Comes before the parsing, whose error texts are already translated.
    cli::start_translation();
    const cli::CommandLine line =
        cli::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    // Out of the environment before anything else may start a program.
    cli::PasswordSource passwords(line);
    switch (line.action) {
        case cli::CommandLine::Action::Help:
            std::fputs(cli::usage_text().c_str(), stdout);
            return 0;
        case cli::CommandLine::Action::Version:
            std::printf("brenmoor-convert %s\n", brenmoor::kVersion);
            return 0;
        case cli::CommandLine::Action::UsageError:
            std::fprintf(stderr, "brenmoor-convert: %s\n%s\n", line.error.c_str(),
                         cli::translated("Try 'brenmoor-convert --help'.").c_str());
            return kUsageError;
        case cli::CommandLine::Action::Convert:
            break;
    }
    // Installed only for conversions: help, version and usage errors end before it, with the
    // system's usual handling of Ctrl+C.
    cli::install_interrupt_handlers();
    return convert_all(line, passwords);
}
