/*
 * Words a failure and writes it: told_text translates a sentence and fills in its value, while
 * report translates nothing and prints its arguments as given.
 */
#include "cli/report.h"

#include <cstdio>

#include "cli/translation.h"

namespace brenmoor::cli {

std::string told_text(const texts::Told& told) {
    return told.value.empty() ? translated(told.sentence.english)
                              : message(told.sentence.english, {told.value});
}

void report(const std::string& file, const std::string& sentence, const std::string& detail) {
    // With the detail empty too, the line ends after the file's colon.
    if (sentence.empty()) {
        std::fprintf(stderr, "brenmoor-convert: %s: %s\n", file.c_str(), detail.c_str());
    } else if (detail.empty()) {
        std::fprintf(stderr, "brenmoor-convert: %s: %s\n", file.c_str(), sentence.c_str());
    } else {
        std::fprintf(stderr, "brenmoor-convert: %s: %s (%s)\n", file.c_str(), sentence.c_str(),
                     detail.c_str());
    }
}

}  // namespace brenmoor::cli
