// The desktop's animation setting through the XDG settings portal, which GNOME, KDE and other
// desktops serve on the session bus.

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/motion_preference.h"

namespace brenmoor::platform {
namespace {

const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Settings";

// Read answers a variant inside a variant; unwrap every level.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

}  // namespace

// Relays the portal's change signal, whose value arrives as a D-Bus variant.
class PortalListener : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<void(const QString&, const QString&, const QVariant&)>;
    PortalListener(Handler handler, QObject* parent)
        : QObject(parent), handler_(std::move(handler)) {}

  public slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
        handler_(group, key, unwrap(value.variant()));
    }

  private:
    Handler handler_;
};

void MotionPreference::watchDesktop() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The slot is found by its parameters' type names: QDBusVariant's must be known first, or
    // connect() fails and no change is ever heard.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    auto* listener =
        new PortalListener([this](const QString& group, const QString& key,
                                  const QVariant& value) { onSettingChanged(group, key, value); },
                           this);
    if (!bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                     QString::fromLatin1(kInterface), QStringLiteral("SettingChanged"), listener,
                     SLOT(settingChanged(QString, QString, QDBusVariant)))) {
        qWarning("Cannot follow the desktop's motion setting: %s",
                 qPrintable(bus.lastError().message()));
    }

    // Asked without blocking: a missing portal must not delay the first frame.
    const std::pair<const char*, const char*> settings[] = {
        {"org.gnome.desktop.interface", "enable-animations"},
        {"org.kde.kdeglobals.KDE", "AnimationDurationFactor"},
    };
    for (const auto& [group, key] : settings) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(kService), QString::fromLatin1(kPath),
            QString::fromLatin1(kInterface), QStringLiteral("Read"));
        call << QString::fromLatin1(group) << QString::fromLatin1(key);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, group = QString::fromLatin1(group),
                 key = QString::fromLatin1(key)](QDBusPendingCallWatcher* finished) {
                    const QDBusPendingReply<QDBusVariant> reply = *finished;
                    finished->deleteLater();
                    if (!reply.isError()) onSettingChanged(group, key, unwrap(reply.argumentAt(0)));
                });
    }
}

}  // namespace brenmoor::platform

#include "motion_preference_portal.moc"
