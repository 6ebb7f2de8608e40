#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace brenmoor::archive_core {

// A job's counters at one moment; {0, 0} is where every job starts.
struct ArchiveProgress {
    Q_GADGET
    Q_PROPERTY(qint64 entries MEMBER entries CONSTANT)
    Q_PROPERTY(qint64 bytes MEMBER bytes CONSTANT)

  public:
    qint64 entries = 0;
    qint64 bytes = 0;

    friend bool operator==(const ArchiveProgress&, const ArchiveProgress&) = default;
};

}  // namespace brenmoor::archive_core

Q_DECLARE_METATYPE(brenmoor::archive_core::ArchiveProgress)
