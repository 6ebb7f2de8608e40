/*
 * Holds the reduced-motion state and translates desktop settings into it. Changes go through
 * setReduced, which signals only real ones; reports reach it from onSettingChanged once
 * reducedBySetting has recognised them.
 */
#include "platform/motion_preference.h"

namespace brenmoor::platform {

MotionPreference::MotionPreference(QObject* parent) : QObject(parent) {
    watchDesktop();
}

MotionPreference::MotionPreference(bool reduced, QObject* parent)
    : QObject(parent), reduced_(reduced) {}

void MotionPreference::setReduced(bool reduced) {
    if (reduced_ == reduced) return;
    // Stored before the signal, so that its receivers read the new value.
    reduced_ = reduced;
    emit reducedChanged();
}

std::optional<bool> MotionPreference::reducedBySetting(const QString& group, const QString& key,
                                                       const QVariant& value) {
    if (group == QLatin1String("org.gnome.desktop.interface") &&
        key == QLatin1String("enable-animations") && value.canConvert<bool>()) {
        // Inverted: animations enabled means motion is not reduced.
        return !value.toBool();
    }
    if (group == QLatin1String("org.kde.kdeglobals.KDE") &&
        key == QLatin1String("AnimationDurationFactor")) {
        bool ok = false;
        const double factor = value.toDouble(&ok);
        // A factor of 0 reduces motion and 0.5 does not; a value that is no number gives none and
        // leaves the state alone.
        if (ok) return factor <= 0.0;
    }
    return std::nullopt;
}

void MotionPreference::onSettingChanged(const QString& group, const QString& key,
                                        const QVariant& value) {
    if (const auto reduced = reducedBySetting(group, key, value)) setReduced(*reduced);
}

}  // namespace brenmoor::platform
