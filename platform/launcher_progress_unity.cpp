/*
 * Sends a job's progress as D-Bus signals that name the menu entry. show() and clear() first ask
 * steps_ whether anything changed, and send() then drops the message if there is no entry name or
 * bus. The step counts as shown even when its message is dropped.
 */
#include "platform/launcher_progress_unity.h"

#include <QDBusMessage>

namespace brenmoor::platform {
namespace {

const char* const kInterface = "com.canonical.Unity.LauncherEntry";
const char* const kPathPrefix = "/com/canonical/unity/launcherentry/";

// An object path's element takes only ASCII letters, digits and "_".
QString pathElement(const QString& desktopEntry) {
    // Each other UTF-16 unit becomes one "_": "brenmoor.desktop" gives "brenmoor_desktop".
    QString element = desktopEntry;
    for (QChar& c : element) {
        const char16_t u = c.unicode();
        const bool allowed =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!allowed) c = QLatin1Char('_');
    }
    return element;
}

}  // namespace

UnityLauncherProgress::UnityLauncherProgress(QDBusConnection bus, const QString& desktopEntry)
    : bus_(std::move(bus)) {
    // Leaves appUri_ empty, which is what send() tests.
    if (desktopEntry.isEmpty()) return;
    appUri_ = QStringLiteral("application://") + desktopEntry;
    path_ = QString::fromLatin1(kPathPrefix) + pathElement(desktopEntry);
}

void UnityLauncherProgress::show(double share) {
    const std::optional<int> perCent = steps_.next(share);
    if (!perCent) return;
    // Sent as a fraction again, rounded to the step: a share of 0.424 goes out as 0.42.
    send({{QStringLiteral("progress"), *perCent / 100.0},
          {QStringLiteral("progress-visible"), true}});
}

void UnityLauncherProgress::clear() {
    if (!steps_.clear()) return;
    send({{QStringLiteral("progress-visible"), false}});
}

void UnityLauncherProgress::send(const QVariantMap& properties) {
    if (appUri_.isEmpty() || !bus_.isConnected()) return;
    QDBusMessage update = QDBusMessage::createSignal(path_, QString::fromLatin1(kInterface),
                                                     QStringLiteral("Update"));
    update << appUri_ << properties;
    // Queued without waiting for an answer, so the caller is not held up.
    bus_.send(update);
}

}  // namespace brenmoor::platform
