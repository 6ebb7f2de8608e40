/*
 * Reads a whole file in one go and decodes it.
 */
#include "presentation/notices/resource_text.h"

#include <QFile>

namespace brenmoor::presentation {

std::optional<QString> readResourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself; error() tells a broken read from an empty file.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return QString::fromUtf8(bytes);
}

}  // namespace brenmoor::presentation
