#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace brenmoor::archive_core {

// A job's counters at one moment, and the totals its archive's headers declare (0 until they
// have been read, or when the library cannot tell); all 0 is where every job starts.
struct ArchiveProgress {
    Q_GADGET
    Q_PROPERTY(qint64 entries MEMBER entries CONSTANT)
    Q_PROPERTY(qint64 bytes MEMBER bytes CONSTANT)
    Q_PROPERTY(qint64 totalEntries MEMBER totalEntries CONSTANT)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes CONSTANT)

  public:
    qint64 entries = 0;
    qint64 bytes = 0;
    qint64 totalEntries = 0;
    qint64 totalBytes = 0;

    friend bool operator==(const ArchiveProgress&, const ArchiveProgress&) = default;
};

}  // namespace brenmoor::archive_core

Q_DECLARE_METATYPE(brenmoor::archive_core::ArchiveProgress)
