#include "domain/diagnostic_log.h"

#include <cstdio>

namespace brenmoor::domain {

void writeLogLine(const QString& line) {
    // One call per line, so lines from two threads never interleave.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace brenmoor::domain
