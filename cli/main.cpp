// brenmoor-convert: converts RAR archives into new ZIP files from the command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/interruption.h"
#include "cli/job_runner.h"
#include "cli/progress_display.h"
#include "cli/progress_text.h"
#include "cli/staged_output.h"
#include "cli/terminal.h"
#include "cli/translation.h"
#include "core/include/brenmoor_core.h"
#include "generated/version.h"
#include "platform/memory_tuning.h"
#include "texts/output_name.h"
#include "texts/refusal_texts.h"
#include "texts/status_texts.h"

namespace {

using namespace brenmoor;

constexpr int kUsageError = 64;

std::string output_beside(const std::string& input) {
    const std::filesystem::path path(input);
    return (path.parent_path() / texts::output_name(path.filename().string())).string();
}

// "brenmoor-convert: FILE: sentence (the core's own text)", about the file the failure concerns.
// "%s" in the sentence stands for `value`.
void report(const std::string& file, std::optional<texts::Sentence> said,
            const std::string& detail, const std::string& value = {}) {
    if (!said) {
        std::fprintf(stderr, "brenmoor-convert: %s: %s\n", file.c_str(), detail.c_str());
        return;
    }
    const std::string sentence =
        value.empty() ? cli::translated(said->english) : cli::message(said->english, {value});
    if (detail.empty()) {
        std::fprintf(stderr, "brenmoor-convert: %s: %s\n", file.c_str(), sentence.c_str());
    } else {
        std::fprintf(stderr, "brenmoor-convert: %s: %s (%s)\n", file.c_str(), sentence.c_str(),
                     detail.c_str());
    }
}

// A file error concerns the ZIP unless the archive itself cannot be read.
bool readable_file(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) && std::ifstream(path).is_open();
}

int convert_one(const std::string& input, const std::string& output, unsigned threads,
                cli::Telling telling) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(output, ignored))) {
        report(output, texts::kOutputExists, {});
        return BRENMOOR_IO_FAILURE;
    }
    cli::StagedOutput staged(output);
    cli::ProgressDisplay display(telling, std::filesystem::path(input).filename().string());
    const cli::JobOutcome outcome =
        cli::run_job(input, staged.hidden_path().string(), threads,
                     [&](const cli::JobProgress& progress) { display.show(progress); });
    display.clear();
    if (outcome.status != BRENMOOR_OK) {
        const bool about_zip = outcome.status == BRENMOOR_IO_FAILURE && readable_file(input);
        const std::optional<texts::Told> told = texts::refusal_told(outcome.status, outcome.refusal, outcome.refusal_volume);
        report(about_zip ? output : input,
               told ? std::optional(told->sentence) : std::nullopt, outcome.error,
               told ? told->value : std::string());
        return outcome.status;
    }
    try {
        staged.publish();
    } catch (const std::filesystem::filesystem_error& error) {
        if (error.code() == std::errc::file_exists) {
            report(output, texts::kOutputExists, {});
        } else {
            report(output, texts::status_sentence(BRENMOOR_IO_FAILURE), error.what());
        }
        return BRENMOOR_IO_FAILURE;
    }
    if (telling != cli::Telling::Quiet) {
        std::fprintf(
            stderr, "%s\n",
            cli::summary_text(input, output, outcome.entries, outcome.bytes, outcome.seconds)
                .c_str());
    }
    return BRENMOOR_OK;
}

cli::Telling telling_for(const cli::CommandLine& line) {
    if (line.quiet) return cli::Telling::Quiet;
    return cli::standard_error_is_terminal() ? cli::Telling::Terminal : cli::Telling::Plain;
}

int convert_all(const cli::CommandLine& line) {
    const cli::Telling told = telling_for(line);
    int exit_status = BRENMOOR_OK;
    for (const std::string& input : line.inputs) {
        if (cli::interrupted())
            return exit_status != BRENMOOR_OK ? exit_status : BRENMOOR_CANCELLED;
        const int status = convert_one(input, line.output ? *line.output : output_beside(input),
                                       line.threads, told);
        if (exit_status == BRENMOOR_OK) exit_status = status;
    }
    return exit_status;
}

}  // namespace

int main(int argc, char** argv) {
    platform::keepFreedMemory();
    cli::start_translation();
    const cli::CommandLine line =
        cli::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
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
    cli::install_interrupt_handlers();
    return convert_all(line);
}
