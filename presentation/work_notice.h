#pragma once

#include <QString>

#include "application/conversion_controller.h"

namespace brenmoor::presentation {

// What the desktop's notice says when a conversion or a save ended while the window was behind
// others.
struct WorkNotice {
    QString summary;
    QString body;
    QString action;  // brings the window back
};

// For `end`, from the controller as it is right after it ended.
WorkNotice workNotice(application::ConversionController::WorkEnd end,
                      const application::ConversionController& controller);

}  // namespace brenmoor::presentation
