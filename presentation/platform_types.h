#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "platform/motion_preference.h"

namespace brenmoor::presentation {

// The desktop's wish for less motion, as the screen's root names it.
struct MotionPreferenceForeign {
    Q_GADGET
    QML_FOREIGN(brenmoor::platform::MotionPreference)
    QML_NAMED_ELEMENT(MotionPreference)
    QML_UNCREATABLE("Read from the desktop by the application")
};

}  // namespace brenmoor::presentation
