#pragma once

#include <QQuickView>
#include <memory>

#include "main/application_start.h"

namespace brenmoor::host {

// The program's one window: titled "Brenmoor", its frame at (10, 10), 1080 × 800 logical pixels
// of content and never less than 760 × 680, with the converter screen in it. Qt scales by the
// monitor's DPI and follows DPI changes itself.
class HostWindow {
  public:
    HostWindow();

    // Makes the screen, then shows the window: everything the first frame needs (fonts,
    // translations, the whole QML) is loaded before, and the native window's own colour is
    // the page's, so nothing black or half-built is ever seen. False when the screen cannot
    // be made.
    bool open();

    // Chooses the archive at `path` as the open dialog would; after open().
    void chooseArchive(const QString& path);

  private:
    // Declared first, so the view and every binding into the application go before it.
    std::unique_ptr<app::Application> application_;
    QQuickView view_;
};

}  // namespace brenmoor::host
