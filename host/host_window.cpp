#include "host/host_window.h"

#include <cstdio>

#include "host/fatal_start.h"
#include "host/native_background.h"
#include "host/title_bar.h"

namespace brenmoor::host {

HostWindow::HostWindow() {
    view_.setTitle(QStringLiteral("Brenmoor"));
    view_.setMinimumSize(QSize(760, 680));
    view_.resize(1080, 800);
    view_.setFramePosition(QPoint(10, 10));
    // A scene graph that cannot start is a start failure, not a blank window.
    QObject::connect(&view_, &QQuickWindow::sceneGraphError, &view_,
                     [](QQuickWindow::SceneGraphError, const QString& message) {
                         std::fprintf(stderr, "%s\n", qPrintable(message));
                         failStart();
                     });
}

bool HostWindow::open() {
    QString error;
    application_ = app::Application::start(view_, &error);
    if (!application_) {
        if (!error.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    applyDarkTitleBar(view_);
    // Qt draws a window only once it is mapped. Until its first frame arrives, the window
    // system shows the page's colour, not black; a compositing desktop waits for the frame.
    setNativeBackground(view_, view_.color());
    view_.show();
    view_.requestActivate();  // keyboard focus in the screen at once
    return true;
}

void HostWindow::chooseArchive(const QString& path) {
    application_->chooseArchive(path);
}

}  // namespace brenmoor::host
