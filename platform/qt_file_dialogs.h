#pragma once

#include <QPointer>
#include <QWindow>

#include "platform/file_dialogs.h"

namespace brenmoor::platform {

// Where a chosen save path really points: ".zip" (in any letter case) is kept, every other name
// gets ".zip" added, also one with another ending ("backup 2024.01.05", "Old.rar").
QString withZipEnding(const QString& chosen);

// A type group as Qt's widget dialog shows it, "RAR (*.rar *.[r-z][0-9][0-9])"; that dialog
// matches it in any letter case by itself.
QString shownNameFilter(const char* group, const char* endings);
// The same group for the desktop's own choosers, which show only its label and match the
// patterns as written: "RAR (*.[rR][aA][rR] *.[r-zR-Z][0-9][0-9])".
QString anyCaseNameFilter(const char* group, const char* endings);

// FileDialogs through QFileDialog, opened asynchronously and modal to the application window:
// the desktop's own chooser where the platform theme offers one (the XDG portal, GTK), else
// Qt's widget dialog in the screen's dark colours. Keyboard focus goes back to the window when
// a dialog closes, also where no window manager hands it back.
//
// The save dialog answers the file that will be written: ".zip" added where it is missing.
// The dialogs' own "replace?" question is off, as it would ask about the name typed, not that
// one; when the file to be written exists, the question is asked here, naming it, and "no"
// goes back to the chooser. The source is never asked about: it is not a file that may be
// replaced.
class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWindow* window = nullptr) : window_(window) {}

    void openArchive(const QString& folder, Answer answer) override;
    void saveZip(const QString& folder, const QString& suggestedName, const QString& sourcePath,
                 Answer answer) override;
    // Modal to the window, keeping the ZIP unless told otherwise.
    void askToDropResult(const QString& zipName, domain::UnsavedResultLeaving leaving,
                         std::function<void(bool)> answer) override;

  private:
    void saveAs(const QString& destination, const QString& sourcePath, const Answer& answer);

    QPointer<QWindow> window_;
};

}  // namespace brenmoor::platform
