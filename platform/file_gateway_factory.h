#pragma once

#include <memory>

#include "domain/file_gateway.h"

class QWindow;

namespace brenmoor::platform {

// The application's one gateway; the only place that names the desktop implementation.
std::shared_ptr<domain::FileGateway> createFileGateway(QWindow* window = nullptr);

}  // namespace brenmoor::platform
