#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "domain/file_gateway.h"

namespace brenmoor::platform {

// The questions the gateway asks a person: which RAR to open, where to save the ZIP, whether a
// ZIP not saved may be given up. Each answer arrives later on the UI thread: a path, or none
// when the dialog was closed; yes or no.
class FileDialogs {
  public:
    using Answer = std::function<void(std::optional<QString>)>;

    virtual ~FileDialogs() = default;
    // Starts in `folder`; where it is empty, wherever the dialog starts by itself.
    virtual void openArchive(const QString& folder, Answer answer) = 0;
    // Starts in `folder` (where the source archive lies) with `suggestedName` filled in. The
    // file at `sourcePath` (a set's volumes too) is never offered for replacing: choosing it is
    // answered as it is, for the export to refuse.
    virtual void saveZip(const QString& folder, const QString& suggestedName,
                         const QString& sourcePath, Answer answer) = 0;
    virtual void askToDropResult(const QString& zipName, domain::UnsavedResultLeaving leaving,
                                 std::function<void(bool)> answer) = 0;
};

}  // namespace brenmoor::platform
