#pragma once

#include <QPointer>
#include <QWindow>

#include "file_dialogs.h"

namespace brenmoor::platform {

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
