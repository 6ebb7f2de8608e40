#pragma once

#include <QPointer>
#include <QWindow>

#include "platform/file_dialogs.h"

namespace brenmoor::platform {

// Where a chosen save path really points: ".zip" (in any letter case) is kept, every other name
// gets ".zip" added, also one with another ending ("backup 2024.01.05", "Old.rar"); the
// dialog's own default suffix adds it only to a name without any ending.
QString withZipEnding(const QString& chosen);

// FileDialogs through QFileDialog, opened asynchronously and modal to the application window:
// the desktop's own chooser where the platform theme offers one (the XDG portal, GTK), else
// Qt's widget dialog in the screen's dark colours. Keyboard focus goes back to the window when
// a dialog closes, also where no window manager hands it back.
class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWindow* window = nullptr) : window_(window) {}

    void openArchive(Answer answer) override;
    void saveZip(const QString& folder, const QString& suggestedName, Answer answer) override;

  private:
    QPointer<QWindow> window_;
};

}  // namespace brenmoor::platform
