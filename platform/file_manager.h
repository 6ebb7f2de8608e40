#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace brenmoor::platform {

// Where the reveal fails: its text for the log; none where it was shown.
using ShownOrWhy = std::function<void(std::optional<QString> failure)>;

// Shows the saved file at `path` in the desktop's file manager, selected where the file manager
// can. Linux: org.freedesktop.FileManager1.ShowItems with the file's URI (Nautilus, Dolphin,
// Nemo and Caja select it); where no file manager answers on the session bus, the folder with
// folderOpener(). Elsewhere the folder with folderOpener(). `done` is called once, on the UI
// thread, as long as `context` lives.
void showInFileManager(QObject* context, const QString& path, ShownOrWhy done);

// The program that opens a folder: explorer.exe, open or xdg-open.
QString folderOpener();

// Starts folderOpener() on `folder` with the user's environment, and tells whether it showed
// it: xdg-open says so when it finds nothing to show a folder with (no method, 3).
void openFolder(QObject* context, const QString& folder, ShownOrWhy done);

}  // namespace brenmoor::platform
