/*
 * Formats a conversion's end as one log line, with -1 where there is no status.
 */
#include "archive_core/archive_result.h"

namespace brenmoor::archive_core {

QString ArchiveResult::logText() const {
    return QStringLiteral("ArchiveException(%1): %2")
        .arg(status ? static_cast<int>(*status) : -1)
        .arg(message);
}

}  // namespace brenmoor::archive_core
