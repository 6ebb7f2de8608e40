#pragma once

// How brenmoor-convert tells a failure: on standard error, about the file it concerns.

#include <string>

#include "texts/refusal_texts.h"

namespace brenmoor::cli {

// A sentence of texts/ in the user's words, its "%s" filled in.
std::string told_text(const texts::Told& told);

// "brenmoor-convert: FILE: SENTENCE (DETAIL)"; without a detail no brackets, without a
// sentence the detail alone.
void report(const std::string& file, const std::string& sentence, const std::string& detail = {});

}  // namespace brenmoor::cli
