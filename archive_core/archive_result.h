#pragma once

#include <QString>
#include <optional>

#include "archive_core/archive_progress.h"
#include "core/include/brenmoor_core.h"

namespace brenmoor::archive_core {

// How one conversion ended, the one thing the bridge reports for it.
struct ArchiveResult {
    // What brenmoor_run answered, BRENMOOR_INVALID_JOB when no job could be made; none when no
    // job could run at all (no library or export, no worker thread).
    std::optional<brenmoor_status> status;
    // The core's text, or why nothing ran; for the log only.
    QString message;
    // The counters as far as the job got; the final ones after success.
    ArchiveProgress progress;
    // What a refusal is about beyond its status (a brenmoor_refusal_kind), and the volume it names.
    std::int32_t refusal = BRENMOOR_REFUSAL_NONE;
    QString refusalVolume = {};
    // The archive's headers, names among them, were encrypted: told after success and after a
    // refusal alike, once the job has read that far.
    bool namesHidden = false;

    bool succeeded() const { return status == BRENMOOR_OK; }
    // "ArchiveException(<status>): <message>", the log's form of a job's failure.
    QString logText() const;
};

}  // namespace brenmoor::archive_core
