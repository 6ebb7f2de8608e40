/*
 * Shows, replaces and closes one notification through calls on the session bus, with the program's
 * icon sent along as pixels. A notice goes from show to send, and the server's reply comes back
 * later through answered, which stores the id that the next notice replaces and withdraw closes.
 * Between the two, waiting_ holds back everything else: of several notices only the latest is
 * kept, and a withdrawal is remembered until the reply is in.
 */
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>

#include "platform/desktop_notices.h"

// The icon as the desktop notifications' "image-data" hint carries it: (iiibiiay).
struct NoticeImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    // This and the next two defaults describe Format_RGBA8888, to which iconHint converts the
    // icon, and have to change together with it.
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray pixels;
};
Q_DECLARE_METATYPE(NoticeImage)

QDBusArgument& operator<<(QDBusArgument& out, const NoticeImage& image) {
    out.beginStructure();
    // The order and types of the fields make up the D-Bus signature; the reading operator below
    // has to follow the same order.
    out << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
        << image.channels << image.pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, NoticeImage& image) {
    in.beginStructure();
    in >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.pixels;
    in.endStructure();
    return in;
}

namespace brenmoor::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr int kIconEdge = 64;

// The program's window icon, for servers that find no icon by the name (a program not
// installed, started from its build).
QVariant iconHint() {
    const QImage icon = QGuiApplication::windowIcon()
                            .pixmap(kIconEdge, kIconEdge)
                            .toImage()
                            .convertToFormat(QImage::Format_RGBA8888);
    if (icon.isNull()) return {};
    NoticeImage image;
    image.width = icon.width();
    image.height = icon.height();
    // Bytes from one row to the next, padding included: 256 for an icon 64 pixels wide.
    image.rowStride = static_cast<int>(icon.bytesPerLine());
    image.pixels = QByteArray(reinterpret_cast<const char*>(icon.constBits()),
                              static_cast<qsizetype>(icon.sizeInBytes()));
    return QVariant::fromValue(image);
}

}  // namespace

DesktopNotices::DesktopNotices(QObject* parent) : QObject(parent) {
    // D-Bus cannot marshal a NoticeImage inside the hints until its type is registered, so this
    // comes before the first send.
    qDBusRegisterMetaType<NoticeImage>();
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface,
                                          QStringLiteral("ActionInvoked"), this,
                                          SLOT(actionInvoked(uint, QString)));
}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::show(const QString& summary, const QString& body, const QString& action) {
    const Notice notice{summary, body, action};
    // The newest request wins: a withdrawal still waiting was meant for the earlier notice, which
    // this one replaces.
    withdrawAsked_ = false;
    if (waiting_) {
        next_ = notice;
        return;
    }
    send(notice);
}

void DesktopNotices::send(const Notice& notice) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QVariantMap hints{{QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName()},
                      {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    if (const QVariant icon = iconHint(); icon.isValid()) {
        hints.insert(QStringLiteral("image-data"), icon);
    }
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Notify takes its arguments by position and exact type. shown_ says which notice to replace,
    // 0 asking for a new one, and the actions go as pairs of key and label.
    notify << QGuiApplication::applicationDisplayName() << shown_
           << QGuiApplication::desktopFileName() << notice.summary << notice.body
           << QStringList{kDefaultAction, notice.action} << hints << -1;
    waiting_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        // Deleted later because the watcher is still emitting this very signal.
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        answered(reply.isError() ? std::nullopt : std::optional(reply.value()));
    });
}

void DesktopNotices::answered(std::optional<uint> id) {
    waiting_ = false;
    // After an error the previous id stays, so a notice shown earlier can still be replaced or
    // closed.
    if (id) shown_ = *id;
    // next_ and withdrawAsked_ are never both set, since show clears the one and withdraw the
    // other. Either call needs waiting_ false by now, or withdraw would only put itself off again.
    if (next_) return send(*std::exchange(next_, std::nullopt));
    if (std::exchange(withdrawAsked_, false)) withdraw();
}

void DesktopNotices::withdraw() {
    if (waiting_) {
        next_.reset();
        withdrawAsked_ = true;
        return;
    }
    if (shown_ == 0) return;
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("CloseNotification"));
    // Forgotten without waiting for a reply: a second withdraw sends nothing, and the next notice
    // starts from 0.
    close << std::exchange(shown_, 0u);
    QDBusConnection::sessionBus().asyncCall(close);
}

void DesktopNotices::actionInvoked(uint id, const QString&) {
    // Any action of ours brings the window back; the server sends every program's.
    if (id != 0 && id == shown_) emit activated();
}

}  // namespace brenmoor::platform
