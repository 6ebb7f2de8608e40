#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "presentation/notices/licence_entry.h"

namespace brenmoor::presentation {

// A notice not read yet: the names it is listed under and the resource that holds its text.
struct LicenceSource {
    QStringList packages;
    QString path;
};

// Reads the text at a path, or gives nothing when it cannot.
using LicenceTextReader = std::function<std::optional<QString>(const QString& path)>;

// A notice text that could not be read.
class LicenceLoadError : public std::runtime_error {
  public:
    explicit LicenceLoadError(const QString& path);

    const QString& path() const { return path_; }

  private:
    QString path_;
};

// Yields its notices one after another and reads each text only when that notice is asked for.
class LicenceProducer {
  public:
    LicenceProducer(QList<LicenceSource> sources, LicenceTextReader reader);

    bool atEnd() const;

    // The next notice with its text, read now. Throws LicenceLoadError when the text cannot be
    // read; the producer ends there.
    LicenceEntry next();

  private:
    QList<LicenceSource> sources_;
    LicenceTextReader reader_;
    qsizetype position_ = 0;
    bool failed_ = false;
};

}  // namespace brenmoor::presentation
