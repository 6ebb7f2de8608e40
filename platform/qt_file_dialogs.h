#pragma once

#include <QPointer>
#include <QWindow>

#include "file_dialogs.h"

namespace brenmoor::platform {

// Where a chosen save path really points: ".zip" is added to a name with no ending at all, as
// the dialog's own default suffix does; a name with any ending is kept as the person typed it.
QString withZipEnding(const QString& chosen);

// FileDialogs through QFileDialog, opened asynchronously and modal to the application window.
class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWindow* window = nullptr) : window_(window) {}

    void openArchive(Answer answer) override;
    void saveZip(const QString& suggestedName, Answer answer) override;

  private:
    QPointer<QWindow> window_;
};

}  // namespace brenmoor::platform
