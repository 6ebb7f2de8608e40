#include "platform/desktop_notices.h"

namespace brenmoor::platform {

// Windows tells work that ended behind other windows by the task-bar button's flash
// (window_attention): no notices of its own.
DesktopNotices::DesktopNotices(QObject* parent) : QObject(parent) {}
DesktopNotices::~DesktopNotices() = default;
void DesktopNotices::show(const QString&, const QString&, const QString&) {}
void DesktopNotices::withdraw() {}
void DesktopNotices::actionInvoked(uint, const QString&) {}
void DesktopNotices::send(const Notice&) {}
void DesktopNotices::answered(std::optional<uint>) {}

}  // namespace brenmoor::platform
