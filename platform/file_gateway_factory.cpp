/*
 * Builds the desktop gateway and hands it sole ownership of the Qt dialogs, which receive the
 * window.
 */
#include "platform/file_gateway_factory.h"

#include "platform/desktop_file_gateway.h"
#include "platform/qt_file_dialogs.h"

namespace brenmoor::platform {

std::shared_ptr<domain::FileGateway> createFileGateway(QWindow* window) {
    return std::make_shared<DesktopFileGateway>(std::make_unique<QtFileDialogs>(window));
}

}  // namespace brenmoor::platform
