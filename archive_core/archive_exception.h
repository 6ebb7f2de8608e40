#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>

namespace brenmoor::archive_core {

// A conversion that failed on the native side: BRENMOOR_INVALID_JOB when no job could be made,
// otherwise the job's status (a brenmoor_status). The message is for the log only.
class ArchiveException : public std::exception {
  public:
    ArchiveException(std::int32_t code, QString message);

    std::int32_t code() const noexcept { return code_; }
    const QString& message() const noexcept { return message_; }

    // "ArchiveException(<code>): <message>", as the diagnostic log shows it.
    QString toString() const;
    const char* what() const noexcept override { return text_.constData(); }

  private:
    std::int32_t code_;
    QString message_;
    QByteArray text_;
};

}  // namespace brenmoor::archive_core
