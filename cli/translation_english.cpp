// A build without gettext: everything in English, numbers with a decimal point.

#include "cli/translation.h"

namespace brenmoor::cli {

void start_translation() {}

std::string translated(std::string_view english) {
    return std::string(english);
}

std::string decimal_mark() {
    return ".";
}

}  // namespace brenmoor::cli
