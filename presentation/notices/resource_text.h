#pragma once

#include <QString>
#include <optional>

namespace brenmoor::presentation {

// The UTF-8 text of a file or Qt resource; nothing when it cannot be read.
std::optional<QString> readResourceText(const QString& path);

}  // namespace brenmoor::presentation
