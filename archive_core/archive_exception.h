#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace brenmoor::archive_core {

// A conversion that failed on the native side: 1 when no job could be made, otherwise the
// job's status. The message is for the log only.
class ArchiveException : public std::exception {
  public:
    ArchiveException(qint64 code, QString message);

    qint64 code() const noexcept { return code_; }
    const QString& message() const noexcept { return message_; }

    // "ArchiveException(<code>): <message>", as the diagnostic log shows it.
    QString toString() const;
    const char* what() const noexcept override { return text_.constData(); }

  private:
    qint64 code_;
    QString message_;
    QByteArray text_;
};

}  // namespace brenmoor::archive_core
