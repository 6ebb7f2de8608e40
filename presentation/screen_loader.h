#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>
#include <memory>
#include <vector>

class QQuickView;

namespace brenmoor::presentation {

// The objects the root component reads.
struct ScreenObjects {
    QObject* screen = nullptr;    // ConverterScreenModel
    QObject* motion = nullptr;    // MotionPreference
    QObject* licences = nullptr;  // LicenceModel
    QObject* theme = nullptr;     // ThemeObject
};

// Once per process, before any screen is loaded: the Russian locale and Qt's own Russian
// texts, the application's fonts, the Material style and the painted item types.
void prepareToolkit(std::vector<std::unique_ptr<QTranslator>>& translators);

// Loads the root component into `view`, bound to `objects`. False, with the reasons in
// `error`, when it cannot be created.
bool loadScreen(QQuickView& view, const ScreenObjects& objects, QString* error);

}  // namespace brenmoor::presentation
