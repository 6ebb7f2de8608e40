#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace brenmoor::platform {

// The two questions the gateway asks a person: which RAR to open, where to save the ZIP.
// Each answer arrives later on the UI thread: a path, or none when the dialog was closed.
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
};

}  // namespace brenmoor::platform
