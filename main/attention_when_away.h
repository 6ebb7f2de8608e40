#pragma once

#include <QObject>

class QWindow;

namespace brenmoor::application {
class ConversionController;
}
namespace brenmoor::platform {
class DesktopNotices;
}

namespace brenmoor::app {

// When a conversion or a save ends while the window is not active, one desktop notice says what
// happened, with an action that brings the window back, and the window asks for attention (its
// urgency hint; the task-bar button's flash on Windows). Nothing while the window is active.
// Both are taken back once it is active again.
class AttentionWhenAway : public QObject {
  public:
    AttentionWhenAway(QWindow& window, application::ConversionController& controller,
                      platform::DesktopNotices& notices);

  private:
    void bringBack();

    QWindow& window_;
    platform::DesktopNotices& notices_;
    bool asked_ = false;  // attention asked for and not yet taken back
};

}  // namespace brenmoor::app
