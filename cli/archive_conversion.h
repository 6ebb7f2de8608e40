#pragma once

// One archive converted by brenmoor-convert, from the check of its ZIP's name to its summary
// line. The job runs without a password first; only where the core answers that the archive
// needs one is a password read or asked for, and the job run again with it.

#include <string>

#include "cli/password_source.h"
#include "cli/progress_display.h"

namespace brenmoor::cli {

struct ConversionSettings {
    unsigned threads = 0;    // compressing threads; 0: one per core
    bool plain_zip = false;  // a protected archive's ZIP without its password
    Telling telling = Telling::Plain;
};

// Converts `input` into `output`, never replacing a file there, tells how it went on standard
// error and returns BRENMOOR_OK or the failure's status.
int convert_archive(const std::string& input, const std::string& output,
                    const ConversionSettings& settings, PasswordSource& passwords);

}  // namespace brenmoor::cli
