#pragma once

#include <QObject>
#include <QVariant>
#include <optional>

namespace brenmoor::platform {

// Whether the desktop asks applications to reduce motion (animations off). Follows changes
// while the application runs; off when the desktop does not say.
class MotionPreference : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)

  public:
    // Reads the desktop's setting and starts listening for changes.
    explicit MotionPreference(QObject* parent = nullptr);
    // Fixed to `reduced`, without asking the desktop; for tests and screenshots.
    MotionPreference(bool reduced, QObject* parent);

    bool reduced() const { return reduced_; }
    void setReduced(bool reduced);

    // What one desktop setting says about motion, or none when it is not about motion:
    // GNOME's enable-animations and KDE's AnimationDurationFactor.
    static std::optional<bool> reducedBySetting(const QString& group, const QString& key,
                                                const QVariant& value);

  signals:
    void reducedChanged();

  private:
    void watchDesktop();
    void onSettingChanged(const QString& group, const QString& key, const QVariant& value);

    bool reduced_ = false;
};

}  // namespace brenmoor::platform
