#include "cli/archive_conversion.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "cli/interruption.h"
#include "cli/job_runner.h"
#include "cli/progress_text.h"
#include "cli/report.h"
#include "cli/secret_text.h"
#include "cli/staged_output.h"
#include "cli/translation.h"
#include "core/include/brenmoor_core.h"
#include "texts/refusal_texts.h"
#include "texts/status_texts.h"

namespace brenmoor::cli {
namespace {

// How often the terminal asks while the password does not open the archive.
constexpr int kTries = 3;

// One run of the job: with the password given, or none.
using Run = std::function<JobOutcome(const SecretText* password)>;

// How the runs of one archive ended.
struct Ending {
    JobOutcome outcome;                 // the last run's
    bool password_used = false;         // the last run was given a password
    std::optional<std::string> reason;  // the program's own, told instead of the core's text
    std::string about;                  // the file a failure concerns, where not the archive's
};

Ending ran(JobOutcome outcome, bool password_used = false) {
    Ending ending;
    ending.outcome = std::move(outcome);
    ending.password_used = password_used;
    return ending;
}

// An end the program comes to itself, with no run or before one.
Ending own_ending(std::int32_t status, std::optional<std::string> reason = std::nullopt,
                  std::string about = {}) {
    Ending ending;
    ending.outcome.status = status;
    ending.reason = std::move(reason);
    ending.about = std::move(about);
    return ending;
}

// Runs with `password`, or tells why it cannot open any archive.
Ending with_password(const SecretText& password, const Run& run) {
    if (password.empty())
        return own_ending(BRENMOOR_WRONG_PASSWORD, translated("the password is empty"));
    if (password.too_long()) {
        return own_ending(BRENMOOR_WRONG_PASSWORD,
                          message("the password is longer than %s bytes",
                                  {std::to_string(SecretText::kMostBytes)}));
    }
    Ending ending = ran(run(&password), true);
    if (ending.outcome.password_refused) {
        return own_ending(BRENMOOR_WRONG_PASSWORD,
                          translated("the password is not valid UTF-8 text"));
    }
    return ending;
}

// Whether another password may open what this one did not: not where the archive needs more
// than one.
bool worth_another_try(const Ending& ending) {
    return ending.outcome.status == BRENMOOR_WRONG_PASSWORD &&
           ending.outcome.refusal != BRENMOOR_REFUSAL_SEVERAL_PASSWORDS;
}

// How a password's reading ended the conversion, where it did: interrupted, or failed.
std::optional<Ending> reading_ended(const LineRead& read, const PasswordSource& passwords) {
    switch (read.end) {
        case LineRead::End::Interrupted:
            return own_ending(BRENMOOR_CANCELLED);
        case LineRead::End::Failed:
            return own_ending(BRENMOOR_IO_FAILURE, read.error.message(), passwords.name());
        case LineRead::End::Nothing:
        case LineRead::End::Line:
            break;
    }
    return std::nullopt;
}

// The password read from a descriptor, a file or the environment.
Ending given(PasswordSource& passwords, const Run& run) {
    LineRead read;
    const SecretText& password = passwords.given(read);
    if (std::optional<Ending> ended = reading_ended(read, passwords)) return std::move(*ended);
    return with_password(password, run);
}

// What a person is told of how a run ended, in the user's language; empty after success.
std::string told_sentence(const JobOutcome& outcome) {
    const std::optional<texts::Told> told =
        texts::refusal_told(outcome.status, outcome.refusal, outcome.refusal_volume);
    return told ? told_text(*told) : std::string();
}

// Asked on the terminal, up to kTries times while the password does not open the archive.
// The end of the input instead of a password leaves the archive refused as it was.
Ending asked(const std::string& input, const PasswordSource& passwords, const Run& run,
             const JobOutcome& refused) {
    for (int attempt = 1;; ++attempt) {
        SecretText typed;
        const LineRead read = passwords.ask(input, typed);
        if (std::optional<Ending> ended = reading_ended(read, passwords)) return std::move(*ended);
        if (read.end == LineRead::End::Nothing) return ran(refused);
        Ending ending = with_password(typed, run);
        if (attempt == kTries || !worth_another_try(ending)) return ending;
        const std::string sentence = told_sentence(ending.outcome);
        if (ending.reason) {
            std::fprintf(stderr, "%s (%s)\n", sentence.c_str(), ending.reason->c_str());
        } else {
            std::fprintf(stderr, "%s\n", sentence.c_str());
        }
    }
}

Ending unlocked(const std::string& input, PasswordSource& passwords, const Run& run) {
    const JobOutcome first = run(nullptr);
    if (first.status != BRENMOOR_ENCRYPTED) return ran(first);
    if (interrupted()) return own_ending(BRENMOOR_CANCELLED);
    switch (passwords.kind()) {
        case PasswordSource::Kind::Nowhere:
            return ran(first);
        case PasswordSource::Kind::Terminal:
            return asked(input, passwords, run, first);
        case PasswordSource::Kind::Descriptor:
        case PasswordSource::Kind::File:
        case PasswordSource::Kind::Environment:
            break;
    }
    return given(passwords, run);
}

// A file error concerns the ZIP unless the archive itself cannot be read.
bool readable_file(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) && std::ifstream(path).is_open();
}

void tell_failure(const std::string& input, const std::string& output, const Ending& ending) {
    const JobOutcome& outcome = ending.outcome;
    const std::string detail = ending.reason ? *ending.reason : outcome.error;
    if (outcome.status == BRENMOOR_ENCRYPTED && !ending.password_used) {
        // Not the window's sentence: a password is given here by an option, the environment
        // or the terminal, and this says how.
        report(input,
               translated("The archive is protected by a password. Type it when asked on a "
                          "terminal, or give it with --password-file, --password-fd or "
                          "BRENMOOR_PASSWORD."),
               detail);
        return;
    }
    const std::string sentence = told_sentence(outcome);
    if (!ending.about.empty()) {
        report(ending.about, sentence, detail);
        return;
    }
    const bool about_zip = outcome.status == BRENMOOR_IO_FAILURE && readable_file(input);
    report(about_zip ? output : input, sentence, detail);
}

}  // namespace

int convert_archive(const std::string& input, const std::string& output,
                    const ConversionSettings& settings, PasswordSource& passwords) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(output, ignored))) {
        report(output, translated(texts::kOutputExists.english));
        return BRENMOOR_IO_FAILURE;
    }
    StagedOutput staged(output);
    const std::string name = std::filesystem::path(input).filename().string();
    const Run run = [&](const SecretText* password) {
        ProgressDisplay display(settings.telling, name);
        JobPasswords passwords_given;
        if (password != nullptr) {
            passwords_given.archive = password->c_str();
            if (!settings.plain_zip) passwords_given.zip = password->c_str();
        }
        const JobOutcome outcome =
            run_job(input, staged.hidden_path().string(), settings.threads, passwords_given,
                    [&](const JobProgress& progress) { display.show(progress); });
        display.clear();
        return outcome;
    };
    const Ending ending = unlocked(input, passwords, run);
    if (ending.outcome.status != BRENMOOR_OK) {
        tell_failure(input, output, ending);
        return ending.outcome.status;
    }
    try {
        staged.publish();
    } catch (const std::filesystem::filesystem_error& error) {
        if (error.code() == std::errc::file_exists) {
            report(output, translated(texts::kOutputExists.english));
        } else {
            report(output, translated(texts::status_sentence(BRENMOOR_IO_FAILURE)->english),
                   error.what());
        }
        return BRENMOOR_IO_FAILURE;
    }
    if (settings.telling != Telling::Quiet) {
        const JobOutcome& done = ending.outcome;
        const bool zip_protected = ending.password_used && !settings.plain_zip;
        std::fprintf(
            stderr, "%s\n",
            summary_text(input, output, done.entries, done.bytes, done.seconds, zip_protected)
                .c_str());
        // A ZIP cannot hide them: the one thing the protection the user kept does not cover.
        if (zip_protected && done.names_hidden)
            std::fprintf(stderr, "%s\n", names_shown_text().c_str());
    }
    return BRENMOOR_OK;
}

}  // namespace brenmoor::cli
