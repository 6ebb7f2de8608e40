#pragma once

#include <QString>
#include <QTranslator>
#include <memory>
#include <vector>

class QQmlEngine;
class QQuickView;

namespace brenmoor::platform {
class MotionPreference;
}

namespace brenmoor::presentation {

class ConverterScreenModel;
class LicenceModel;

// The objects the root component is bound to.
struct ScreenObjects {
    ConverterScreenModel* screen = nullptr;
    platform::MotionPreference* motion = nullptr;
    LicenceModel* licences = nullptr;
};

// Once per process, before any screen is loaded: the Russian locale and Qt's own Russian
// texts, the application's fonts, the Material style and the accessibility of buttons.
void prepareToolkit(std::vector<std::unique_ptr<QTranslator>>& translators);

// Lets `engine` import the screen's QML module, "Brenmoor".
void addScreenModule(QQmlEngine& engine);

// Loads the root component into `view`, bound to `objects`. False, with the reasons in
// `error`, when it cannot be created.
bool loadScreen(QQuickView& view, const ScreenObjects& objects, QString* error);

}  // namespace brenmoor::presentation
