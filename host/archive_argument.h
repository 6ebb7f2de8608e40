#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace brenmoor::host {

// The archive the program was started with ("Open with", `brenmoor FILE.rar`): the first
// argument after the program's name once Qt has taken its own options, as an absolute path
// (a "file:" URL is taken as its local file). Further arguments are ignored.
std::optional<QString> archiveArgument(const QStringList& arguments);

}  // namespace brenmoor::host
