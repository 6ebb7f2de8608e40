#pragma once

#include <QString>
#include <functional>

namespace brenmoor::domain {

// Where diagnostic lines go. Injectable so tests can read them.
using LogSink = std::function<void(const QString&)>;

// The default sink: one UTF-8 line on standard output, flushed at once so the line is there
// even if the process dies right after.
void writeLogLine(const QString& line);

}  // namespace brenmoor::domain
